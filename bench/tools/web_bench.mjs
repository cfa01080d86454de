#!/usr/bin/env node
// Speed figures of the web page in headless Chromium, measured, never
// asserted: the page in build-web/site/ and zins-replay in build/ (./dev.sh
// test builds both, and installs playwright-core in tests/web/).
//
//   node bench/tools/web_bench.mjs [first-frame|size|long-loan|idle-cpu|plan-view]...
//   ZINS_BENCH_STARTS=N   browser starts for idle-cpu (default 3)
//   ZINS_BENCH_LOANS=N    browser starts for long-loan (default 5)
//
// first-frame  navigation start to the first drawn menu frame: the first
//              load (fresh profile) and a load from the service worker
// size         the page's files, as served and compressed (gzip -9, brotli)
// long-loan    a loan of 10^6 months (1,000,000 EUR at 1E-30 %, 1 EUR a
//              month): from its last RETURN to the menu again, and meanwhile
//              the longest pause between painted frames and the longest
//              answer to a mouse move; the first loan of a fresh browser
//              each time, as a visitor meets it, over several starts
// plan-view    the plan view of a savings plan of 2^24 passes (1000 EUR at
//              0.001 %, 100 EUR a month, 1/2000 to 5/1400101) and of a loan
//              of 2^24 months (3.4E+38 EUR at -0.001 %, 1 EUR a month): from
//              the press of "Plan" to the first painted frame with its rows,
//              until the whole plan is indexed, and the frames of jumps
//              through its 1.4 million years
// idle-cpu     CPU of the browser's processes and the page's timer wake-ups,
//              10 s each: while the menu blinks (before any sound, after the
//              exit question's tones, and with the page hidden) and while
//              the loan summary waits for a key, and for reference an empty
//              page in the same browser before the program's; each as the
//              mean over the 10 s and as its median second (without the
//              engine's one-off work); min-max over several browser starts
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Journey, launch, startServer, webDir } from '../../tests/web/support.js';

const kRuns = 10;
const kIdleSeconds = 10;
const kSettleSeconds = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// When the page first draws a frame that is not all black (the menu: the
// program presents nothing else before it).
function recordFirstFrame() {
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = putImageData.call(this, image, ...rest);
    if (window.zinsFirstFrameMs === undefined) {
      const data = image.data;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] | data[i + 1] | data[i + 2]) {
          window.zinsFirstFrameMs = performance.now();
          break;
        }
      }
    }
    return result;
  };
}

async function firstFrame(server) {
  const cold = [];
  const warm = [];
  for (let run = 0; run < kRuns; ++run) {
    const browser = await launch();
    try {
      await browser.page.addInitScript(recordFirstFrame);
      await browser.page.goto(server.url);
      await new Journey(browser.page).start();
      cold.push(await browser.page.evaluate(() => window.zinsFirstFrameMs));
      await browser.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await browser.page.reload();
      await new Journey(browser.page).start();
      warm.push(await browser.page.evaluate(() => window.zinsFirstFrameMs));
    } finally {
      await browser.close();
    }
  }
  const show = (values) => `median ${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)} ms)`;
  console.log(`first menu frame, first load:             ${show(cold)}, ${kRuns} loads`);
  console.log(`first menu frame, from the service worker: ${show(warm)}, ${kRuns} loads`);
}

function size() {
  let total = 0;
  let totalGzip = 0;
  for (const name of fs.readdirSync(webDir).sort()) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
    const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    total += bytes.length;
    totalGzip += gzip;
    console.log(`${name.padEnd(22)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gzip).padStart(7)}, brotli ${String(brotli).padStart(7)}`);
  }
  console.log(`${'all'.padEnd(22)} ${String(total).padStart(8)} bytes, gzip ${String(totalGzip).padStart(7)}`);
}

// Each presented frame's time and a sum of its header bar (rows 0..15),
// which tells the menu from the loan screens; and the page's painted frames.
function recordFrames() {
  window.zinsPresents = [];
  window.zinsPaints = [];
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = putImageData.call(this, image, ...rest);
    let sum = 0;
    for (let i = 0; i < 640 * 16 * 4; i += 4) sum = (sum * 31 + image.data[i] + image.data[i + 1] * 7 + image.data[i + 2] * 13) % 1000000007;
    window.zinsPresents.push([performance.now(), sum]);
    return result;
  };
  const paint = (time) => {
    window.zinsPaints.push(time);
    requestAnimationFrame(paint);
  };
  requestAnimationFrame(paint);
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') window.zinsLastEnterMs = performance.now();
  }, true);
}

async function longLoan(server) {
  const starts = Number(process.env.ZINS_BENCH_LOANS || 5);
  const runs = [];
  for (let start = 0; start < starts; ++start) runs.push(await oneLongLoan(server));
  const show = (values, unit) => `median ${median(values).toFixed(0)}${unit} (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}${unit})`;
  console.log(`loan of 10^6 months: ${show(runs.map((run) => run.ms), ' ms')} from its last RETURN to the menu, ` +
              `${starts} browser starts`);
  console.log(`  meanwhile frames painted ${show(runs.map((run) => run.paints), '')}, ` +
              `the longest pause between two ${show(runs.map((run) => run.longestGap), ' ms')};`);
  console.log(`  mouse moves answered: longest ${show(runs.map((run) => run.longestAnswer), ' ms')}`);
}

// One loan of 10^6 months in a fresh browser: its figures.
async function oneLongLoan(server) {
  const browser = await launch();
  try {
    const { page } = browser;
    await page.addInitScript(recordFrames);
    await page.goto(server.url);
    const journey = new Journey(page);
    await journey.start();
    const menuHeader = await page.evaluate(() => window.zinsPresents.at(-1)[1]);
    for (const [keys, what] of [['1', 'the loan form'], ['1000000{Enter}', 'the debt'], ['1E-30{Enter}', 'the rate'],
                                ['1{Enter}', 'the payment'], ['1{Enter}', 'the start month']]) {
      await journey.step(keys, what);
    }
    const presentsBefore = await page.evaluate(() => window.zinsPresents.length);
    await page.keyboard.type('2006');
    await page.keyboard.press('Enter');
    // Mouse moves all through: how long the page takes to answer each.
    const answers = [];
    let done = false;
    const mover = (async () => {
      for (let i = 0; !done; ++i) {
        const start = performance.now();
        await page.mouse.move(100 + (i % 50), 100);
        answers.push(performance.now() - start);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    })();
    await page.waitForFunction(([from, header]) => window.zinsPresents.slice(from).some(([, sum]) => sum === header),
                               [presentsBefore, menuHeader], { timeout: 120000, polling: 100 });
    done = true;
    await mover;
    const result = await page.evaluate(([from, header]) => {
      const start = window.zinsLastEnterMs;
      const end = window.zinsPresents.slice(from).find(([, sum]) => sum === header)[0];
      const paints = window.zinsPaints.filter((time) => time >= start && time <= end);
      let longestGap = 0;
      for (let i = 1; i < paints.length; ++i) longestGap = Math.max(longestGap, paints[i] - paints[i - 1]);
      return { ms: end - start, paints: paints.length, longestGap };
    }, [presentsBefore, menuHeader]);
    await journey.start('the menu after the loan');  // it really is the menu
    return { ...result, longestAnswer: Math.max(...answers) };
  } finally {
    await browser.close();
  }
}

// Time on a CPU of every thread of every process of this browser (its
// profile folder is on each command line), in ns (the first field of each
// thread's schedstat), the renderers apart.
function cpuNanoseconds(profileMark) {
  let all = 0;
  let renderers = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let nanoseconds = 0;
    let commandLine;
    try {
      commandLine = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!commandLine.includes(profileMark)) continue;
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        nanoseconds += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch {
      continue;  // the process or a thread ended meanwhile
    }
    all += nanoseconds;
    if (commandLine.includes('--type=renderer')) renderers += nanoseconds;
  }
  return { all, renderers };
}

// Counts the timers and animation frames whose callbacks run: each is a
// wake-up of the page's main thread. Also lets the bench hide the page:
// headless Chromium keeps every page visible, so document.hidden is
// overridden and visibilitychange sent (the browser's own throttling of
// hidden pages then does not apply: the figure is the page's own cost).
function countWakeUps() {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { get: () => hidden, configurable: true });
  Object.defineProperty(Document.prototype, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
  window.zinsSetHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
  };
  window.zinsWakeUps = 0;
  const wrap = (name) => {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      return original.call(this, typeof callback === 'function' ? function (...args) {
        ++window.zinsWakeUps;
        return callback.apply(this, args);
      } : callback, ...rest);
    };
  };
  wrap('setTimeout');
  wrap('requestAnimationFrame');
}

const kIdleStates = ['an empty page (the browser\'s own floor)', 'the menu blinks, as the page starts', 'the menu blinks, after the exit question\'s tones',
                     'the menu blinks, the page hidden (emulated)', 'the loan summary waits for a key'];

// One browser start: each state in turn, kIdleSeconds each after
// kSettleSeconds to settle; per state the renderer's and the whole browser's CPU in % of a
// core and the wake-ups a second.
async function idleOnce(server) {
  const browser = await launch();
  const figures = [];
  try {
    const { page } = browser;
    await page.addInitScript(countWakeUps);
    const measure = async () => {
      // Past the start's own work (the service worker filling its cache, the
      // compiler's second tier for the program's hot code).
      await new Promise((resolve) => setTimeout(resolve, kSettleSeconds * 1000));
      const wakeUpsBefore = await page.evaluate(() => window.zinsWakeUps);
      // One sample a second: the mean is the whole cost; the median second
      // leaves out one-off work (the engine compiling the program's hot
      // functions in its top tier, a garbage collection), which comes in
      // bursts of a second or two in the first minute or so.
      const samples = [cpuNanoseconds(browser.profile)];
      const startMs = performance.now();
      for (let second = 1; second <= kIdleSeconds; ++second) {
        await new Promise((resolve) => setTimeout(resolve, startMs + second * 1000 - performance.now()));
        samples.push(cpuNanoseconds(browser.profile));
      }
      const wakeUps = await page.evaluate(() => window.zinsWakeUps) - wakeUpsBefore;
      const seconds = (performance.now() - startMs) / 1000;
      const percent = (nanoseconds, perSeconds) => nanoseconds / 1e7 / perSeconds;
      const rendererSeconds = samples.slice(1).map((sample, i) => percent(sample.renderers - samples[i].renderers, 1));
      figures.push({ renderer: percent(samples[kIdleSeconds].renderers - samples[0].renderers, seconds),
                     rendererSteady: median(rendererSeconds),
                     all: percent(samples[kIdleSeconds].all - samples[0].all, seconds), wakeUps: wakeUps / seconds });
    };
    await page.goto(`${server.url}empty-page-for-reference`);  // the server's page of "not found"
    await measure();
    await page.goto(server.url);
    const journey = new Journey(page);
    await journey.start();
    await measure();
    await journey.step('{Enter}', 'the exit question', { mask: [560, 440, 576, 457] });
    await journey.step('n', 'the menu after the answer n');
    await measure();
    await page.evaluate(() => window.zinsSetHidden(true));
    await measure();
    await page.evaluate(() => window.zinsSetHidden(false));
    for (const [keys, what] of [['1', 'the loan form'], ['10000{Enter}', 'the debt'], ['6{Enter}', 'the rate'],
                                ['500{Enter}', 'the payment'], ['1{Enter}', 'the start month'], ['2006{Enter}', 'the loan summary']]) {
      await journey.step(keys, what);
    }
    await measure();
  } finally {
    await browser.close();
  }
  return figures;
}

async function idleCpu(server) {
  const starts = Number(process.env.ZINS_BENCH_STARTS || 3);
  const runs = [];
  for (let start = 0; start < starts; ++start) runs.push(await idleOnce(server));
  const range = (values, digits) => {
    const low = Math.min(...values).toFixed(digits);
    const high = Math.max(...values).toFixed(digits);
    return low === high ? low : `${low}–${high}`;
  };
  kIdleStates.forEach((what, index) => {
    const of = (key) => runs.map((figures) => figures[index][key]);
    console.log(`while ${what}, ${kIdleSeconds} s (${starts} starts): the page's renderer ${range(of('renderer'), 1)} % of a core ` +
                `(the median second ${range(of('rendererSteady'), 2)} %), ` +
                `all of the browser ${range(of('all'), 1)} %, ${range(of('wakeUps'), 1)} wake-ups a second`);
  });
}

// Counts the page's plan offers: each brings the button "Plan" into the bar anew.
function countOffers() {
  window.zinsPlanOffers = 0;
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) if (node.id === 'plan-view-button') ++window.zinsPlanOffers;
    }
  }).observe(document, { childList: true, subtree: true });
}

async function planView(server) {
  await planViewOf(server, 'savings plan of 2^24 passes', '2', ['1000', '0.001', '100', '1', '2000', '5', '1400101'], true);
  // More than 500 months: the program goes back to the menu, the page offers the plan.
  await planViewOf(server, 'loan of 2^24 months', '1', ['3.4E+38', '-0.001', '1', '1', '2006'], false);
}

async function planViewOf(server, what, menuKey, figures, summary) {
  const browser = await launch({ locale: 'de-DE' });
  try {
    const { page } = browser;
    await page.addInitScript(countOffers);
    await page.goto(server.url);
    const journey = new Journey(page);
    await journey.start();
    const opens = [];
    const reopens = [];
    const indexed = [];
    const jumps = [];
    // The plan's first opening after each calculation indexes it anew; the
    // next one goes on with the index made.
    for (let run = 0; run < 3; ++run) {
      if (run > 0 && summary) {
        await journey.step('x', "the summary's footer");
        await journey.step('x', 'the menu');
      }
      await journey.step(menuKey, 'the form');
      for (const [index, figure] of figures.slice(0, -1).entries()) await journey.step(`${figure}{Enter}`, `figure ${index + 1}`);
      // The last figure starts the whole calculation: its end is not waited for on the canvas.
      await page.keyboard.type(figures.at(-1));
      await page.keyboard.press('Enter');
      journey.steps.push(`${figures.at(-1)}{Enter}`);
      await page.waitForFunction((n) => window.zinsPlanOffers >= n, run + 1, { timeout: 600000, polling: 100 });
      const openOnce = () => page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        document.getElementById('plan-view-button').click();
        // The frame that shows the rows: painted once the next one starts.
        requestAnimationFrame(() => requestAnimationFrame(() => resolve({
          ms: performance.now() - start,
          rows: document.querySelectorAll('#plan-view tbody tr').length,
          start,
        })));
      }));
      const opened = await openOnce();
      if (opened.rows === 0) throw new Error('the view showed no rows');
      opens.push(opened.ms);
      await page.waitForFunction(() => document.querySelector('.plan-view-status').textContent === '', null,
                                 { timeout: 600000, polling: 50 });
      indexed.push(await page.evaluate((start) => performance.now() - start, opened.start));
      // Jumps to 20 places in the table, each timed from the scroll to the
      // frame after the one that shows it.
      jumps.push(...await page.evaluate(async () => {
        const scroller = document.querySelector('.plan-view-scroll');
        const frames = [];
        for (let i = 1; i <= 20; ++i) {
          const start = performance.now();
          scroller.scrollTop = (scroller.scrollHeight - scroller.clientHeight) * i / 20;
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          frames.push(performance.now() - start);
        }
        return frames;
      }));
      await page.keyboard.press('Escape');
      reopens.push((await openOnce()).ms);
      await page.keyboard.press('Escape');
    }
    const show = (values) => `median ${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)} ms)`;
    console.log(`plan view of a ${what}, "Plan" to its first frame with rows: ${show(opens)}, ${opens.length} calculations`);
    console.log(`plan view of a ${what}, opened again:                        ${show(reopens)}`);
    console.log(`plan view of a ${what}, indexed whole (chart drawn):        ${show(indexed)}`);
    console.log(`plan view of a ${what}, a jump in the table to its frame:   ${show(jumps)}, ${jumps.length} jumps`);
  } finally {
    await browser.close();
  }
}

const wanted = process.argv.slice(2);
const all = ['first-frame', 'size', 'long-loan', 'idle-cpu', 'plan-view'];
const server = await startServer();
try {
  for (const what of wanted.length ? wanted : all) {
    if (what === 'first-frame') await firstFrame(server);
    else if (what === 'size') size();
    else if (what === 'long-loan') await longLoan(server);
    else if (what === 'idle-cpu') await idleCpu(server);
    else if (what === 'plan-view') await planView(server);
    else throw new Error(`unknown measurement ${what}; known: ${all.join(' ')}`);
  }
} finally {
  await server.stop();
}
