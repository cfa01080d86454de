// Nothing the page adds lies over the program's screen: at each size, with
// and without the touch keys, after a summary (the plan's link there) and
// with the page's notices shown, every control and notice lies inside the
// page and off the frame, every control is at least 44 x 44 CSS px, and the
// canvas still shows what zins-replay shows.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { Journey, expectCanvas, expectedPicture, kLimitMs, launch, startServer } from './support.js';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

const kPhone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const kSizes = [
  { what: '640 x 480 at ratio 1', viewport: [640, 480], ratio: 1 },
  { what: '640 x 480 at ratio 2', viewport: [640, 480], ratio: 2 },
  { what: '900 x 640 at ratio 1.5', viewport: [900, 640], ratio: 1.5 },
  { what: '800 x 600', viewport: [800, 600], ratio: 1 },
  { what: '1280 x 800', viewport: [1280, 800], ratio: 1 },
  { what: '1000 x 700 at ratio 1.5', viewport: [1000, 700], ratio: 1.5 },
  { what: '500 x 400', viewport: [500, 400], ratio: 1 },
  { what: '1024 x 768', viewport: [1024, 768], ratio: 1 },
  { what: '320 x 568, a small phone upright', viewport: [320, 568], options: kPhone },
  { what: '390 x 844, a phone upright', viewport: [390, 844], options: kPhone },
  { what: '844 x 390, a phone on its side', viewport: [844, 390], options: kPhone },
];

const kLoan = ['1', '10000{Enter}', '6{Enter}', '500{Enter}', '1{Enter}', '2006{Enter}'];
// The page's notices at their longest, shown together.
const kNotes = {
  loan: 'Keine Zusammenfassung: die Schuld ist nach 16777216 Monaten nicht getilgt; weiter zählt das Programm nicht.',
  paste: 'Nicht eingefügt: mehr als zwei Zeilen.',
};

// The frame (the canvas's box with the frame's shape fitted in, centred),
// and every control and notice in the bar, in CSS px.
function layoutOf() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { id: element.id || element.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
             width: r.width, height: r.height };
  };
  const canvas = box(document.getElementById('screen'));
  const scale = Math.min(canvas.width / 640, canvas.height / 480);
  const left = (canvas.left + canvas.right - 640 * scale) / 2;
  const top = (canvas.top + canvas.bottom - 480 * scale) / 2;
  return {
    frame: { left, top, right: left + 640 * scale, bottom: top + 480 * scale },
    viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
    scrolled: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    controls: [...document.querySelectorAll('#controls button, #controls a')].map(box),
    notes: [...document.querySelectorAll('#controls .page-note')].map(box),
    pad: [...document.querySelectorAll('#touch-keys:not([hidden]) button')].map(box),
  };
}

const meets = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const inside = (a, [width, height]) => a.left >= -0.5 && a.top >= -0.5 && a.right <= width + 0.5 && a.bottom <= height + 0.5;

function checkLayout(found, what) {
  assert.deepEqual(found.scrolled, found.viewport, `${what}: the page does not scroll`);
  assert.ok(found.frame.right - found.frame.left > 100, `${what}: the frame has room`);
  assert.ok(found.controls.length >= 4, `${what}: copy, plan, toggle and full screen in the bar`);
  for (const item of [...found.controls, ...found.notes, ...found.pad]) {
    assert.ok(item.width > 0 && inside(item, found.viewport), `${what}: ${item.id} lies inside the page`);
    assert.ok(!meets(item, found.frame), `${what}: ${item.id} lies off the frame ${JSON.stringify([item, found.frame])}`);
  }
  for (const item of found.controls) {
    assert.ok(item.width >= 44 && item.height >= 44, `${what}: ${item.id} is at least 44 x 44 CSS px`);
  }
  for (const [i, a] of [...found.controls, ...found.notes].entries()) {
    for (const b of [...found.controls, ...found.notes].slice(i + 1)) {
      assert.ok(!meets(a, b), `${what}: ${a.id} and ${b.id} do not cover each other`);
    }
  }
}

describe('nothing over the screen', { concurrency: 3 }, () => {
  for (const size of kSizes) {
    test(size.what, async () => {
      const browser = await launch({ viewport: { width: size.viewport[0], height: size.viewport[1] },
                                     deviceScaleFactor: size.ratio, ...size.options });
      try {
        const { page } = browser;
        await page.goto(server.url);
        const journey = new Journey(page);
        await journey.start();
        for (const keys of kLoan) await journey.step(keys, `the loan after ${keys}`);
        await page.getByRole('link', { name: 'Plan als CSV' }).waitFor({ timeout: kLimitMs });
        await page.evaluate((notes) => {
          for (const [name, text] of Object.entries(notes)) window.zinsPage.note(name, text);
        }, kNotes);
        const summary = expectedPicture(journey.keys());
        const toggle = page.getByRole('button', { name: 'Bildschirmtasten', exact: true });
        for (const pad of [false, true]) {
          if ((await toggle.getAttribute('aria-pressed') === 'true') !== pad) await toggle.click();
          const what = `${size.what}, ${pad ? 'with' : 'without'} the touch keys`;
          await page.waitForFunction((shown) => document.getElementById('touch-keys').hidden === !shown, pad,
                                     { timeout: kLimitMs });
          // Two frames: the bar's new size has reached the canvas's box.
          await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
          await expectCanvas(page, summary, `the loan summary, ${what}`);
          checkLayout(await page.evaluate(layoutOf), what);
        }
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }
});
