// The web page in headless Chromium: the program's screens, keys and tones as
// in the window, its end, and its start without a network.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import {
  Journey, expectCanvas, expectedPicture, kExitPromptCell, kLimitMs, launch, screenshotDifference, startServer, webDir,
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

describe('installing, and without a network', () => {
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

  test('the site holds the page\'s files alone, under its content security policy, with its icons in their sizes', async () => {
    assert.deepEqual(fs.readdirSync(webDir).sort(), [
      'access.css', 'access.js', 'apple-touch-icon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'icon.svg',
      'index.html', 'manifest.webmanifest', 'page.css', 'page.js', 'plan-link.css', 'plan-link.js', 'sw.js',
      'touch-keys.css', 'touch-keys.js', 'zins.js', 'zins.wasm',
    ]);
    const browser = await launch();
    try {
      const { page } = browser;
      await page.goto(server.url);
      await new Journey(page).start();
      const found = await page.evaluate(async () => {
        const sizeOf = (url) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
          image.onerror = () => resolve('unloadable');
          image.src = url;
        });
        const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        const icons = [];
        for (const icon of manifest.icons.filter((entry) => entry.type === 'image/png')) {
          icons.push([icon.src, icon.sizes, icon.purpose, await sizeOf(icon.src)]);
        }
        return {
          policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
          icons,
          appleTouchIcon: await sizeOf(document.querySelector('link[rel=apple-touch-icon]').href),
        };
      });
      assert.equal(found.policy, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
                                 "img-src 'self'; object-src 'none'; base-uri 'none'");
      assert.deepEqual(found.icons, [
        ['icon-192.png', '192x192', 'any', '192x192'],
        ['icon-512.png', '512x512', 'any', '512x512'],
        ['icon-maskable-512.png', '512x512', 'maskable', '512x512'],
      ]);
      assert.equal(found.appleTouchIcon, '180x180');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});

// Whether a screenshot of the page is black outside the frame's place
// (left, top, width, height in device pixels, a pixel's blur allowed at its
// edges) but for the mask, and not black just inside its four corners.
async function letterbox(page, [left, top, width, height], mask) {
  const shot = await page.screenshot();
  return page.evaluate(async ({ shotBase64, left, top, width, height, mask }) => {
    const bytes = Uint8Array.from(atob(shotBase64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const black = (x, y) => {
      const i = (y * bitmap.width + x) * 4;
      return data[i] === 0 && data[i + 1] === 0 && data[i + 2] === 0;
    };
    let blackOutside = true;
    for (let y = 0; y < bitmap.height; ++y) {
      for (let x = 0; x < bitmap.width; ++x) {
        if (x >= mask[0] && y >= mask[1] && x < mask[2] && y < mask[3]) continue;
        const near = x >= left - 1 && y >= top - 1 && x < left + width + 1 && y < top + height + 1;
        if (!near && !black(x, y)) blackOutside = false;
      }
    }
    const corners = [[left + 2, top + 2], [left + width - 3, top + 2], [left + 2, top + height - 3], [left + width - 3, top + height - 3]];
    const frameCorners = corners.every(([x, y]) => !black(Math.floor(x), Math.floor(y)));
    return { blackOutside, frameCorners };
  }, { shotBase64: shot.toString('base64'), left, top, width, height, mask });
}

describe('the screen on the page', () => {
  // The frame fills the limiting side of the canvas's box with its 4:3
  // shape kept, centred on black; the box is the page but the control bar,
  // a column of 52 CSS px at the right where the page is at least 4:3 wide,
  // else a row of 52 below. Where a whole scale fills the box (to two device
  // pixels), every frame pixel is a square of device pixels ("exact");
  // between whole scales the canvas holds the frame at the whole scale below
  // and the browser smooths the rest ("sharp"); below 1 it holds the frame
  // as it is and the browser scales it down ("smooth"). frame: where the
  // frame shows, in device pixels; canvas: the canvas's own size.
  const cases = [
    { what: '692 x 480 at ratio 1', viewport: [692, 480], ratio: 1, mode: 'exact', scale: 1, frame: [0, 0, 640, 480],
      canvas: [640, 480], resizeTo: [1400, 960], then: { scale: 2, frame: [34, 0, 1280, 960], canvas: [1348, 960] } },
    { what: '692 x 480 at ratio 2', viewport: [692, 480], ratio: 2, mode: 'exact', scale: 2, frame: [0, 0, 1280, 960],
      canvas: [1280, 960] },
    { what: '920 x 640 at ratio 1.5', viewport: [920, 640], ratio: 1.5, mode: 'exact', scale: 2, frame: [11, 0, 1280, 960],
      canvas: [1302, 960] },
    { what: '640 x 480 at ratio 2', viewport: [640, 480], ratio: 2, mode: 'sharp', canvas: [640, 480], frame: [0, 39, 1176, 882] },
    { what: '900 x 640 at ratio 1.5', viewport: [900, 640], ratio: 1.5, mode: 'sharp', canvas: [640, 480], frame: [0, 3, 1272, 954] },
    { what: '800 x 600 at ratio 1', viewport: [800, 600], ratio: 1, mode: 'sharp', canvas: [640, 480], frame: [0, 19.5, 748, 561] },
    { what: '1280 x 800 at ratio 1', viewport: [1280, 800], ratio: 1, mode: 'sharp', canvas: [640, 480], frame: [80.67, 0, 1066.67, 800] },
    { what: '1000 x 700 at ratio 1.5', viewport: [1000, 700], ratio: 1.5, mode: 'sharp', canvas: [1280, 960], frame: [11, 0, 1400, 1050] },
    { what: '640 x 480 at ratio 1', viewport: [640, 480], ratio: 1, mode: 'smooth', canvas: [640, 480], frame: [0, 19.5, 588, 441] },
    { what: '500 x 400 at ratio 1', viewport: [500, 400], ratio: 1, mode: 'smooth', canvas: [640, 480], frame: [18, 0, 464, 348] },
  ];
  for (const c of cases) {
    test(`${c.mode}: ${c.what}`, async () => {
      const browser = await launch({ viewport: { width: c.viewport[0], height: c.viewport[1] }, deviceScaleFactor: c.ratio });
      try {
        const { page } = browser;
        await page.goto(server.url);
        const journey = new Journey(page);
        await journey.start();
        await journey.step('1', 'the loan form');  // a screen that does not blink
        const frame = expectedPicture(journey.keys());
        // The control bar, in device pixels, a pixel wider for its edge.
        const barMask = () => page.evaluate((ratio) => {
          const r = document.getElementById('controls').getBoundingClientRect();
          return [r.left * ratio - 1, r.top * ratio - 1, r.right * ratio + 1, r.bottom * ratio + 1];
        }, c.ratio);
        const canvasSize = () => page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
        if (c.mode === 'exact') {
          const [left, top] = c.frame;
          let look = await screenshotDifference(page, frame, { scale: c.scale, left, top, mask: await barMask() });
          assert.deepEqual(look, { count: 0, width: c.viewport[0] * c.ratio, height: c.viewport[1] * c.ratio });
          assert.deepEqual(await canvasSize(), c.canvas, 'one canvas pixel a device pixel');
          if (c.resizeTo) {
            await page.setViewportSize({ width: c.resizeTo[0], height: c.resizeTo[1] });
            await page.waitForFunction((width) => document.getElementById('screen').width === width,
                                       c.then.canvas[0], { timeout: kLimitMs });
            const [thenLeft, thenTop] = c.then.frame;
            look = await screenshotDifference(page, frame, { scale: c.then.scale, left: thenLeft, top: thenTop, mask: await barMask() });
            assert.equal(look.count, 0, 'after the resize');
          }
        } else {
          assert.deepEqual(await canvasSize(), c.canvas);
          const look = await letterbox(page, c.frame, await barMask());
          assert.deepEqual(look, { blackOutside: true, frameCorners: true });
        }
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }

  // Headless Chromium keeps every page visible: the page is hidden by
  // overriding document.hidden and sending visibilitychange. The program's
  // frames reach the page's image of the frame (counted by its size) but
  // not the canvas until the page shows again.
  test('a hidden page draws nothing, and shows the screen as it is when it shows again', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.addInitScript(() => {
        let hidden = false;
        Object.defineProperty(Document.prototype, 'hidden', { get: () => hidden, configurable: true });
        Object.defineProperty(Document.prototype, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
        window.zinsSetHidden = (value) => {
          hidden = value;
          document.dispatchEvent(new Event('visibilitychange'));
        };
        window.zinsFrameUpdates = 0;
        window.zinsScreenDraws = 0;
        const set = Uint8ClampedArray.prototype.set;
        Uint8ClampedArray.prototype.set = function (...args) {
          if (this.length === 640 * 480 * 4) ++window.zinsFrameUpdates;
          return set.apply(this, args);
        };
        for (const name of ['drawImage', 'putImageData', 'fillRect']) {
          const original = CanvasRenderingContext2D.prototype[name];
          CanvasRenderingContext2D.prototype[name] = function (...args) {
            if (this.canvas.id === 'screen') ++window.zinsScreenDraws;
            return original.apply(this, args);
          };
        }
      });
      await page.goto(server.url);
      const journey = new Journey(page);
      await journey.start();
      const before = await page.evaluate(() => {
        window.zinsSetHidden(true);
        return { updates: window.zinsFrameUpdates, draws: window.zinsScreenDraws };
      });
      await page.keyboard.press('1');
      // The loan form and the blinks before it.
      await page.waitForFunction((updates) => window.zinsFrameUpdates >= updates + 3, before.updates, { timeout: kLimitMs });
      assert.equal(await page.evaluate(() => window.zinsScreenDraws), before.draws, 'nothing drawn while hidden');
      await page.evaluate(() => window.zinsSetHidden(false));
      await expectCanvas(page, expectedPicture('1'), 'the loan form once the page shows again');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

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
