// The link "Plan als CSV" after a summary: it appears outside the screen in
// a live region, with its description for screen readers, and downloads by a
// tap or by Enter the same CSV that zins-plan --csv writes for the figures
// (--csv=point in a browser of another language than German, the other form
// beside it), also when the plan is too long to be made in one go.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

import { Journey, kLimitMs, launch, planPath, startServer } from './support.js';


let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

function planCsv(kind, figures, form = '--csv') {
  return execFileSync(planPath, [form, kind, ...figures], { maxBuffer: 1 << 30 });
}

// From the menu through the form to the summary, each screen as zins-replay shows it.
async function toSummary(page, menuKey, figures, journey = null) {
  if (!journey) {
    journey = new Journey(page);
    await journey.start();
  }
  await journey.step(menuKey, 'the form');
  for (const [index, figure] of figures.entries()) {
    await journey.step(`${figure}{Enter}`, index === figures.length - 1 ? 'the summary' : `figure ${index + 1}`);
  }
  return journey;
}

async function downloaded(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: kLimitMs }), action()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The link's node in the accessibility tree, and its parent's role.
async function linkInTree(page) {
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const link = nodes.find((node) => node.role?.value === 'link' && node.name?.value === 'Plan als CSV');
  if (!link) return null;
  const parent = nodes.find((node) => node.nodeId === link.parentId);
  return { description: link.description?.value, parentRole: parent?.role?.value };
}

describe('the plan of a calculation on the page', () => {
  test('after a loan summary: announced, outside the screen, a tap downloads the CSV; the next summary offers its own', async () => {
    const browser = await launch({ hasTouch: true, locale: 'de-DE' });
    try {
      const { page } = browser;
      await page.goto(server.url);
      const link = page.getByRole('link', { name: 'Plan als CSV' });
      assert.equal(await link.isVisible(), false);
      const figures = ['10000', '6', '500', '1', '2006'];
      const journey = await toSummary(page, '1', figures);
      await link.waitFor({ state: 'visible', timeout: kLimitMs });
      assert.deepEqual(await linkInTree(page), {
        description: 'Tilgungsplan der letzten Schuldzins-Berechnung, jeder Monat, als CSV-Datei',
        parentRole: 'status',
      });
      // Off the frame (the canvas's box with the 4:3 frame fitted in, centred); large enough for a finger.
      const box = await link.boundingBox();
      const frame = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const scale = Math.min(r.width / 640, r.height / 480);
        return { x: r.left + (r.width - 640 * scale) / 2, y: r.top + (r.height - 480 * scale) / 2, width: 640 * scale, height: 480 * scale };
      });
      assert.ok(box.x >= frame.x + frame.width || box.x + box.width <= frame.x ||
                box.y >= frame.y + frame.height || box.y + box.height <= frame.y, JSON.stringify([box, frame]));
      assert.ok(box.width >= 44 && box.height >= 44, JSON.stringify(box));

      const file = await downloaded(page, () => link.tap());
      assert.equal(file.name, 'tilgungsplan.csv');
      assert.equal(file.bytes.toString(), planCsv('kredit', figures).toString());

      // The next summary offers its own plan; the keys still reach the program.
      await journey.step('x', "the summary's footer");
      await journey.step('x', 'the menu');
      const savings = ['1000', '3.75', '50', '3', '2006', '11', '2010'];
      await toSummary(page, '2', savings, journey);
      await page.waitForFunction(() => document.getElementById('plan-link')?.download === 'sparplan.csv' &&
                                       document.getElementById('plan-link').isConnected, null, { timeout: kLimitMs });
      const next = await downloaded(page, () => link.tap());
      assert.equal(next.name, 'sparplan.csv');
      assert.equal(next.bytes.toString(), planCsv('sparen', savings).toString());
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  test('after a savings summary: Enter on the link downloads the CSV, a long one made in turns', async () => {
    const browser = await launch({ locale: 'de-DE' });
    try {
      const { page } = browser;
      await page.goto(server.url);
      // 1,176,000 passes, about 27 MB of CSV: more than one turn of the page makes.
      const figures = ['1000', '0.001', '50', '1', '2000', '1', '100000'];
      await toSummary(page, '2', figures);
      const link = page.getByRole('link', { name: 'Plan als CSV' });
      await link.waitFor({ state: 'visible', timeout: kLimitMs });
      const about = 'Sparplan der letzten Habenzins-Berechnung, jeder Monat, als CSV-Datei';
      assert.equal((await linkInTree(page)).description, about);
      await link.focus();
      // The download comes once the plan is made, or with the next Enter
      // where the browser wants a new press for it.
      let download = page.waitForEvent('download', { timeout: kLimitMs });
      await page.keyboard.press('Enter');
      const first = await Promise.race([download.then(() => 'download'),
                                        page.waitForFunction(() => document.getElementById('plan-link').href.startsWith('blob:'),
                                                             null, { timeout: kLimitMs }).then(() => 'made')]);
      if (first === 'made' && !(await Promise.race([download.then(() => true), new Promise((r) => setTimeout(r, 1000, false))]))) {
        assert.equal((await linkInTree(page)).description, `${about}, fertig: zum Herunterladen noch einmal wählen`);
        download = page.waitForEvent('download', { timeout: kLimitMs });
        await page.keyboard.press('Enter');
      }
      const file = await download;
      assert.equal(file.suggestedFilename(), 'sparplan.csv');
      const bytes = fs.readFileSync(await file.path());
      const expected = planCsv('sparen', figures);
      assert.ok(expected.length > 2e7, `${expected.length} bytes`);
      assert.ok(bytes.equals(expected), `${bytes.length} bytes against ${expected.length}`);
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  // The browser's language picks the form of "Plan als CSV"; the other
  // stands beside it.
  for (const [locale, own, other, otherName, otherFile] of [
    ['de-DE', '--csv', '--csv=point', 'CSV (Punkt)', 'tilgungsplan-punkt.csv'],
    ['en-US', '--csv=point', '--csv', 'CSV (Komma)', 'tilgungsplan-komma.csv'],
  ]) {
    test(`${locale}: "Plan als CSV" is ${own}'s form, "${otherName}" beside it ${other}'s`, async () => {
      const browser = await launch({ locale });
      try {
        const { page } = browser;
        await page.goto(server.url);
        const figures = ['10000', '6', '500', '1', '2006'];
        await toSummary(page, '1', figures);
        const link = page.getByRole('link', { name: 'Plan als CSV' });
        await link.waitFor({ state: 'visible', timeout: kLimitMs });
        const file = await downloaded(page, () => link.click());
        assert.equal(file.name, 'tilgungsplan.csv');
        assert.equal(file.bytes.toString(), planCsv('kredit', figures, own).toString());
        const second = await downloaded(page, () => page.getByRole('link', { name: otherName }).click());
        assert.equal(second.name, otherFile);
        assert.equal(second.bytes.toString(), planCsv('kredit', figures, other).toString());
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }
});
