// The page on touch screens: Chromium's mobile emulation with touch, where
// taps on the touch keys alone go through a loan with a refused payment, a
// savings calculation and the exit, and the screen shows after every step
// what zins-replay shows for the same keys; and the touch keys behind their
// toggle on a desktop.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { Journey, kExitPromptCell, kLimitMs, launch, startServer } from './support.js';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

// The touch key of each key of a key script, by its accessible name.
const kKeyNames = {
  '{Enter}': 'RETURN', '{Esc}': 'Escape: Eingabe löschen', '{Backspace}': 'Rücktaste', '.': 'Punkt', '-': 'Minus',
  E: 'E für den Exponenten', j: 'j für ja', n: 'n für nein',
};
const kTouchKeyCount = 18;

function keyButton(page, name) {
  return page.getByRole('group', { name: 'Bildschirmtasten' }).getByRole('button', { name, exact: true });
}

async function tap(page, keys) {
  for (const key of keys.match(/\{[A-Za-z]+\}|./gu)) await keyButton(page, kKeyNames[key] || key).tap();
}

async function click(page, keys) {
  for (const key of keys.match(/\{[A-Za-z]+\}|./gu)) await keyButton(page, kKeyNames[key] || key).click();
}

// Where things are, in CSS px: the frame (the canvas's box with the frame's
// shape fitted in, centred), each touch key and button, the page's size and
// its scrolled extent.
async function pageLayout(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, visible: r.width > 0 && r.height > 0 };
    };
    const canvas = box(document.getElementById('screen'));
    const scale = Math.min((canvas.right - canvas.left) / 640, (canvas.bottom - canvas.top) / 480);
    const left = (canvas.left + canvas.right - 640 * scale) / 2;
    const top = (canvas.top + canvas.bottom - 480 * scale) / 2;
    return {
      frame: { left, top, right: left + 640 * scale, bottom: top + 480 * scale },
      viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
      scrolled: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      keys: [...document.querySelectorAll('#touch-keys button')].map(box),
      pad: box(document.getElementById('touch-keys')),
      buttons: [...document.querySelectorAll('#controls button, #controls a')].map(box),
    };
  });
}

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const inside = (a, [width, height]) => a.left >= 0 && a.top >= 0 && a.right <= width + 0.5 && a.bottom <= height + 0.5;

// Nothing beyond the page, nothing over the frame, keys large enough, the
// pad below the frame (portrait) or beside it (landscape).
function checkLayout(found, { portrait }) {
  assert.deepEqual(found.scrolled, found.viewport, 'the page does not scroll');
  assert.ok(inside(found.frame, found.viewport), `the frame lies inside the page: ${JSON.stringify(found.frame)}`);
  assert.equal(found.keys.length, kTouchKeyCount);
  for (const [index, key] of [...found.keys, ...found.buttons].entries()) {
    assert.ok(key.visible && inside(key, found.viewport), `button ${index} lies inside the page`);
    assert.ok(!overlap(key, found.frame), `button ${index} lies off the frame`);
  }
  for (const key of found.keys) assert.ok(key.right - key.left >= 44 && key.bottom - key.top >= 44, 'at least 44 x 44 CSS px');
  // The frame fills the page's width (upright) or height (on its side).
  if (portrait) {
    assert.ok(Math.abs(found.frame.right - found.frame.left - found.viewport[0]) < 0.5, 'the frame as wide as the page');
    assert.ok(found.pad.top >= found.frame.bottom - 0.5, 'the pad below the frame');
  } else {
    assert.ok(Math.abs(found.frame.bottom - found.frame.top - found.viewport[1]) < 0.5, 'the frame as high as the page');
    assert.ok(found.pad.left >= found.frame.right - 0.5, 'the pad beside the frame');
  }
}

describe('taps alone on a phone', () => {
  const phones = [
    { what: 'upright, 390 x 844 at ratio 3', viewport: { width: 390, height: 844 }, portrait: true },
    { what: 'on its side, 844 x 390 at ratio 3', viewport: { width: 844, height: 390 }, portrait: false },
  ];
  for (const phone of phones) {
    test(`a loan with a refused payment, a savings calculation and the exit: ${phone.what}`, async () => {
      const browser = await launch({ viewport: phone.viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      try {
        const { page } = browser;
        await page.goto(server.url);
        const journey = new Journey(page);
        await journey.start();
        checkLayout(await pageLayout(page), phone);
        const step = (keys, what, options = {}) => journey.step(keys, what, { typeWith: tap, ...options });
        await step('1', 'the loan form');
        await step('10000{Enter}', 'the debt');
        await step('6{Enter}', 'the rate');
        await step('50{Enter}', 'the payment of 50 EUR refused');
        await step('5000{Backspace}{Enter}', 'the payment of 500 EUR');
        await step('1{Enter}', 'the start month');
        await step('2006{Enter}', 'the loan summary');
        await step('n', 'the loan summary\'s footer');
        await step('n', 'the menu after the loan');
        await step('2', 'the savings form');
        await step('1000{Enter}', 'the capital');
        await step('3.75{Enter}', 'the rate');
        await step('5{Esc}50{Enter}', 'the deposit');
        for (const [keys, what] of [['3{Enter}', 'the start month'], ['2006{Enter}', 'the start year'],
                                    ['11{Enter}', 'the end month'], ['2010{Enter}', 'the savings summary']]) {
          await step(keys, what);
        }
        await step('0', 'the savings summary\'s footer');
        await step('0', 'the menu after the savings');
        checkLayout(await pageLayout(page), phone);
        await step('{Enter}', 'the exit question', { mask: kExitPromptCell });
        await tap(page, 'j');
        await page.locator('#ended').waitFor({ state: 'visible', timeout: kLimitMs });
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('the touch keys on a desktop', () => {
  test('hidden until the toggle shows them; they type; the screen makes room for them', async () => {
    const browser = await launch({ viewport: { width: 1280, height: 800 } });
    try {
      const { page } = browser;
      await page.goto(server.url);
      const journey = new Journey(page);
      await journey.start();
      const toggle = page.getByRole('button', { name: 'Bildschirmtasten', exact: true });
      assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
      assert.equal(await page.locator('#touch-keys').isVisible(), false);
      const whole = await pageLayout(page);
      assert.deepEqual([whole.frame.top, whole.frame.bottom], [0, 800], 'the frame fills the height');
      const wholeWidth = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);

      await toggle.click();
      assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
      await page.waitForFunction((width) => document.getElementById('screen').getBoundingClientRect().width < width, wholeWidth,
                                 { timeout: kLimitMs });
      checkLayout(await pageLayout(page), { portrait: false });
      await journey.step('1', 'the loan form, by a click', { typeWith: click });
      await journey.step('12', 'a figure from the keyboard beside the touch keys');
      await journey.step('.5E', 'and from the touch keys', { typeWith: click });

      await toggle.click();
      assert.equal(await page.locator('#touch-keys').isVisible(), false);
      await page.waitForFunction((width) => document.getElementById('screen').getBoundingClientRect().width === width, wholeWidth,
                                 { timeout: kLimitMs });
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});
