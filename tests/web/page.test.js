// The web page in headless Chromium: the program's screens, keys and tones as
// in the window, its end, and its start without a network.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  Journey, expectedPicture, kExitPromptCell, kLimitMs, launch, screenshotDifference, startServer,
} from './support.js';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

// A calculation from the menu through its form, figure by figure, to its
// summary, its footer and back to the menu.
async function calculation(journey, menuKey, name, figures, notes = {}) {
  await journey.step(menuKey, `the ${name} form`);
  for (const [index, figure] of figures.entries()) {
    const last = index === figures.length - 1;
    await journey.step(`${figure}{Enter}`, last ? `the ${name} summary` : notes[index + 1] || `${name} figure ${index + 1}`);
  }
  await journey.step('x', `the ${name} summary's footer`);
  await journey.step('x', `the menu after the ${name} summary`);
}

describe('the canvas shows what zins-replay shows', () => {
  test('a loan with a refused payment and a savings calculation, each through its summary', async () => {
    const browser = await launch();
    try {
      await browser.page.goto(server.url);
      const journey = new Journey(browser.page);
      await journey.start();
      await calculation(journey, '1', 'loan', ['10000', '6', '50', '500', '1', '2006'],
                        { 3: 'the loan payment of 50 EUR refused' });
      await calculation(journey, '2', 'savings', ['1000', '3.75', '50', '3', '2006', '11', '2010']);
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  // Playwright cannot press ä; a raw key event of the German layout can, as
  // the key right of Ö (code Quote) sends it.
  test('umlauts and ß typed on a German layout echo in a figure', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.goto(server.url);
      const session = await page.context().newCDPSession(page);
      const germanKey = async (text, code) => {
        for (const type of ['keyDown', 'keyUp']) {
          await session.send('Input.dispatchKeyEvent', { type, key: text, code, text: type === 'keyDown' ? text : undefined });
        }
      };
      const typeGerman = async (_page, keys) => {
        const codes = { 'ä': 'Quote', 'ö': 'Semicolon', 'ü': 'BracketLeft', 'ß': 'Minus', 'Ä': 'Quote' };
        for (const character of keys) await germanKey(character, codes[character]);
      };
      const journey = new Journey(page);
      await journey.start();
      await journey.step('1', 'the loan form');
      await journey.step('ä', 'ä echoed', { typeWith: typeGerman });
      await journey.step('öüßÄ', 'ö ü ß Ä echoed', { typeWith: typeGerman });
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});

// Records what the page asks of Web Audio: each oscillator's type, start,
// stop (the last call counts) and pitch changes, and the automation of the
// gain it is connected to. Installed before the page loads.
function recordAudio() {
  window.zinsOscillators = [];
  const recordOf = new WeakMap();
  const createOscillator = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const oscillator = createOscillator.call(this);
    const record = { type: null, start: null, stop: null, pitches: [], gain: null };
    window.zinsOscillators.push(record);
    recordOf.set(oscillator, record);
    const frequency = oscillator.frequency;
    const setValueAtTime = frequency.setValueAtTime;
    frequency.setValueAtTime = function (value, time) {
      record.pitches.push([value, time]);
      return setValueAtTime.call(this, value, time);
    };
    frequency.cancelScheduledValues = function (time) {
      record.pitches = record.pitches.filter(([, at]) => at < time);
      return AudioParam.prototype.cancelScheduledValues.call(this, time);
    };
    const start = oscillator.start;
    oscillator.start = function (time) {
      record.type = oscillator.type;
      record.start = time;
      return start.call(this, time);
    };
    const stop = oscillator.stop;
    oscillator.stop = function (time) {
      record.stop = time;
      return stop.call(this, time);
    };
    return oscillator;
  };
  // A gain's automation as events [kind, value, time]; cancelling drops the
  // events from its time on (holding keeps the value reached there).
  const automationOf = new WeakMap();
  const createGain = AudioContext.prototype.createGain;
  AudioContext.prototype.createGain = function () {
    const node = createGain.call(this);
    const events = [];
    automationOf.set(node, events);
    const param = node.gain;
    for (const [name, kind] of [['setValueAtTime', 'set'], ['linearRampToValueAtTime', 'ramp']]) {
      const original = param[name];
      param[name] = function (value, time) {
        events.push([kind, value, time]);
        return original.call(this, value, time);
      };
    }
    for (const name of ['cancelScheduledValues', 'cancelAndHoldAtTime']) {
      const original = param[name];
      if (!original) continue;
      param[name] = function (time) {
        const kept = events.filter(([, , at]) => at < time);
        events.length = 0;
        events.push(...kept);
        return original.call(this, time);
      };
    }
    return node;
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const record = recordOf.get(this);
    if (record && automationOf.has(target)) record.gain = automationOf.get(target);
    return connect.call(this, target, ...rest);
  };
}

// The value of recorded gain automation at a time: each set holds from its
// time, each ramp runs linearly from the event before it.
function gainAt(events, time) {
  const sorted = [...events].sort((a, b) => a[2] - b[2]);
  let value = 1;  // a gain's default
  let from = [0, 1];
  for (const [kind, target, at] of sorted) {
    if (at > time) {
      if (kind === 'ramp') value = from[1] + (target - from[1]) * (time - from[0]) / (at - from[0]);
      return value;
    }
    value = target;
    from = [at, target];
  }
  return value;
}

// The tones in the order they sound: each pitch lasts until the next pitch
// of its oscillator, the last one until the oscillator stops.
function tonesOf(oscillators) {
  const tones = [];
  for (const oscillator of oscillators) {
    assert.equal(oscillator.type, 'square');
    oscillator.pitches.forEach(([frequencyHz, time], index) => {
      const end = index + 1 < oscillator.pitches.length ? oscillator.pitches[index + 1][1] : oscillator.stop;
      tones.push({ frequencyHz, start: time, seconds: end - time });
    });
  }
  return tones;
}

describe('the end of the program', () => {
  test('RETURN twice: the exit question with its tones, the closing tones, the ended page, a new start', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.addInitScript(recordAudio);
      await page.goto(server.url);
      const journey = new Journey(page);
      await journey.start();
      await journey.step('{Enter}', 'the exit question', { mask: kExitPromptCell });
      await page.keyboard.press('Enter');
      await page.locator('#ended').waitFor({ state: 'visible', timeout: kLimitMs });
      assert.match(await page.locator('#ended').innerText(), /Das Programm ist beendet/);
      assert.equal(await page.locator('#screen').isVisible(), false);

      // The timer's divisor gives the pitch: 1,193,182 Hz / (1,193,182 div f).
      const pitch = (hz) => 1193182 / Math.floor(1193182 / hz);
      const tick = 1 / 18.2065;
      const expected = [[698, 3], [440, 3], [1046, 5], [1046, 3], [440, 3], [698, 5]];
      const tones = tonesOf(await page.evaluate(() => window.zinsOscillators));
      assert.equal(tones.length, expected.length, JSON.stringify(tones));
      // No clicks: every melody fades in from silence and out to it over
      // about 2 ms.
      for (const oscillator of await page.evaluate(() => window.zinsOscillators)) {
        assert.ok(oscillator.gain, 'the oscillator sounds through a gain');
        assert.equal(gainAt(oscillator.gain, oscillator.start), 0, 'silent as it starts');
        assert.equal(gainAt(oscillator.gain, oscillator.stop), 0, 'silent as it stops');
        assert.ok(gainAt(oscillator.gain, oscillator.start + 0.001) < 0.25 &&
                  gainAt(oscillator.gain, oscillator.stop - 0.001) < 0.25, 'faded in and out');
        assert.equal(gainAt(oscillator.gain, (oscillator.start + oscillator.stop) / 2), 0.25, 'a quarter of full scale');
      }
      tones.forEach((tone, index) => {
        const [hz, ticks] = expected[index];
        assert.ok(Math.abs(tone.frequencyHz - pitch(hz)) < 1e-9, `tone ${index + 1}: ${tone.frequencyHz} Hz`);
        assert.ok(Math.abs(tone.seconds - ticks * tick) < 1e-6, `tone ${index + 1}: ${tone.seconds} s`);
        if (index > 0) assert.ok(tone.start >= tones[index - 1].start + tones[index - 1].seconds - 1e-9);
      });

      await page.locator('#restart').click();
      await journey.start('the menu after the new start');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});

describe('without a network', () => {
  test('installable, and after the first load it starts and runs from its own files', async () => {
    const own = await startServer();
    const browser = await launch();
    try {
      const { page } = browser;
      await page.goto(own.url);
      await new Journey(page).start();
      const session = await page.context().newCDPSession(page);
      assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      await page.evaluate(() => navigator.serviceWorker.ready);

      await own.stop();
      await assert.rejects(page.evaluate((url) => fetch(url, { cache: 'no-store' }), own.url + 'nowhere'));
      await page.reload();
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
      const journey = new Journey(page);
      await journey.start('the menu, offline');
      await journey.step('1', 'the loan form, offline');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
      await own.stop();
    }
  });
});

describe('the screen on the page', () => {
  // Whole device pixels per frame pixel, as many as fit, centred on black;
  // the full-screen button sits in the corner.
  const cases = [
    { what: '800 x 600 at ratio 1', viewport: [800, 600], ratio: 1, scale: 1, left: 80, top: 60, resizeTo: [1400, 1000], then: { scale: 2, left: 60, top: 20 } },
    { what: '800 x 600 at ratio 2', viewport: [800, 600], ratio: 2, scale: 2, left: 160, top: 120 },
    { what: '1000 x 700 at ratio 1.5', viewport: [1000, 700], ratio: 1.5, scale: 2, left: 110, top: 45 },
  ];
  for (const c of cases) {
    test(`sharp and centred: ${c.what}`, async () => {
      const browser = await launch({ viewport: { width: c.viewport[0], height: c.viewport[1] }, deviceScaleFactor: c.ratio });
      try {
        const { page } = browser;
        await page.goto(server.url);
        const journey = new Journey(page);
        await journey.start();
        await journey.step('1', 'the loan form');  // a screen that does not blink
        const frame = expectedPicture(journey.keys());
        const buttonMask = (width) => [width * c.ratio - 40 * c.ratio, 0, width * c.ratio, 40 * c.ratio];
        let look = await screenshotDifference(page, frame, { ...c, mask: buttonMask(c.viewport[0]) });
        assert.deepEqual(look, { count: 0, width: c.viewport[0] * c.ratio, height: c.viewport[1] * c.ratio });
        if (c.resizeTo) {
          await page.setViewportSize({ width: c.resizeTo[0], height: c.resizeTo[1] });
          await page.waitForFunction((width) => document.getElementById('screen').width === width,
                                     c.resizeTo[0] * c.ratio, { timeout: kLimitMs });
          look = await screenshotDifference(page, frame, { ...c.then, mask: buttonMask(c.resizeTo[0]) });
          assert.equal(look.count, 0, 'after the resize');
        }
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }

  test('Alt+Enter switches to full screen and back and types nothing', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.goto(server.url);
      const journey = new Journey(page);
      await journey.start();
      await journey.step('1', 'the loan form');
      for (const fullScreen of [true, false]) {
        await page.keyboard.press('Alt+Enter');
        await page.waitForFunction((wanted) => (document.fullscreenElement !== null) === wanted, fullScreen, { timeout: kLimitMs });
      }
      // An Enter that got through would have ended the figure with 0 and
      // left the form: the next key must echo in the same place.
      await journey.step('7', 'a digit typed after the switches');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});

describe('robustness', () => {
  // Keys as fast as the browser takes them, in every state the program can
  // reach without ending (no RETURN, j or J): waits are cut short by keys at
  // any moment. The page must neither fail nor end.
  test('2000 random keys: no error, no end', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.addInitScript(() => {
        window.zinsPresents = 0;
        const putImageData = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          ++window.zinsPresents;
          return putImageData.apply(this, args);
        };
      });
      await page.goto(server.url);
      await new Journey(page).start();
      // All keys the program reads (Tab and Ctrl are the browser's: they
      // would move the focus away from the program).
      const keys = ['0', '1', '2', '3', '5', '9', 'n', 'N', 'x', '.', '-', 'E', ' ', 'Backspace', 'Escape',
                    'ArrowLeft', 'F1', 'F7', 'Alt+q', 'Alt+1'];
      let seed = 14;
      const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
      for (let i = 0; i < 2000; ++i) await page.keyboard.press(keys[next() % keys.length]);
      // Still running: it goes on presenting frames.
      const presents = await page.evaluate(() => window.zinsPresents);
      await page.waitForFunction((before) => window.zinsPresents >= before + 2, presents, { timeout: kLimitMs });
      assert.equal(await page.locator('#ended').isVisible(), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});
