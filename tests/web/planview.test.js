// The plan view after a summary: its table holds the rows zins-plan writes
// (the years, each opened to its months), Esc gives the program back as it
// was, it reads on a phone without zooming, prints its headings and yearly
// rows, and axe-core finds nothing serious in it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import { Journey, kLimitMs, launch, planPath, startServer } from './support.js';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const kLoan = ['10000', '6', '500', '1', '2006'];
const kSavings = ['1000', '3.75', '50', '3', '2006', '11', '2010'];

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

// The data rows of zins-plan's CSV (those that start with a figure), split.
function planRows(options, kind, figures) {
  const text = execFileSync(planPath, [...options, kind, ...figures]).toString();
  const separator = options.includes('--csv=point') ? ',' : ';';
  return text.split('\n').filter((line) => /^[^A-Z]/.test(line)).map((line) => line.split(separator));
}

async function toSummary(page, menuKey, figures) {
  const journey = new Journey(page);
  await journey.start();
  await journey.step(menuKey, 'the form');
  for (const [index, figure] of figures.entries()) {
    await journey.step(`${figure}{Enter}`, index === figures.length - 1 ? 'the summary' : `figure ${index + 1}`);
  }
  return journey;
}

async function openView(page) {
  const button = page.locator('#plan-view-button');
  await button.waitFor({ state: 'visible', timeout: kLimitMs });
  await button.click();
  await page.locator('#plan-view').waitFor({ state: 'visible', timeout: kLimitMs });
  // Complete once the status line has nothing more to say.
  await page.waitForFunction(() => document.querySelector('.plan-view-status')?.textContent === '' &&
                                    document.querySelector('#plan-view tbody tr'), null, { timeout: kLimitMs });
}

// Every row of the table, its cells' texts: the view holds only the rows in
// view, so the table is scrolled through, its rows kept by their index.
async function tableRows(page) {
  return page.evaluate(async () => {
    const scroller = document.querySelector('.plan-view-scroll');
    const rows = new Map();
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    scroller.scrollTop = 0;
    await frame();
    for (;;) {
      for (const row of document.querySelectorAll('#plan-view tbody tr')) {
        rows.set(Number(row.getAttribute('aria-rowindex')), [...row.cells].map((cell) => cell.textContent));
      }
      const before = scroller.scrollTop;
      scroller.scrollTop += scroller.clientHeight / 2;
      await frame();
      if (scroller.scrollTop === before) break;
    }
    const count = Number(document.querySelector('.plan-view-sizer table').getAttribute('aria-rowcount')) - 1;
    return Array.from({ length: count }, (_, i) => rows.get(i + 2) || null);
  });
}

// Opens every year of the table to its months, first to last.
async function openEveryYear(page) {
  for (let year = 0; ; ++year) {
    const opened = await page.evaluate(async (n) => {
      const scroller = document.querySelector('.plan-view-scroll');
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      for (scroller.scrollTop = 0; ; scroller.scrollTop += scroller.clientHeight / 2) {
        await frame();
        const button = document.querySelector(`#plan-view button[data-year="${n}"]`);
        if (button) {
          button.click();
          return true;
        }
        if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight) return false;
      }
    }, year);
    if (!opened) return year;
  }
}

describe('the plan view', () => {
  for (const [locale, options, kind, menuKey, figures, title] of [
    ['de-DE', ['--csv'], 'kredit', '1', kLoan, 'Tilgungsplan'],
    ['en-US', ['--csv=point'], 'kredit', '1', kLoan, 'Tilgungsplan'],
    ['de-DE', ['--csv'], 'sparen', '2', kSavings, 'Sparplan'],
    // The capital stays from the second pass: the rest is left out, with a note.
    ['de-DE', ['--csv'], 'sparen', '2', ['1000', '1E-10', '0', '1', '2006', '1', '2010'], 'Sparplan'],
  ]) {
    test(`${locale}, ${kind}: the table holds the CSV's years, each opened to its months, in the browser's form`, async () => {
      const browser = await launch({ locale });
      try {
        const { page } = browser;
        await page.goto(server.url);
        await toSummary(page, menuKey, figures);
        await openView(page);
        assert.equal(await page.locator('#plan-view-title').textContent(), title);
        const years = planRows([...options, '--jahre'], kind, figures);
        const months = planRows(options, kind, figures);
        assert.equal(await openEveryYear(page), years.length);
        // A year's row, then its months, each month naming month and year in its first cell.
        const expected = [];
        for (const year of years) {
          expected.push(year);
          for (const month of months.filter((m) => m[1] === year[0])) expected.push([`${month[0]}/${month[1]}`, ...month.slice(2)]);
        }
        assert.deepEqual(await tableRows(page), expected);
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }

  test('Esc and the close button give the program back as it was; the summary takes its next key', async () => {
    const browser = await launch({ locale: 'de-DE' });
    try {
      const { page } = browser;
      await page.goto(server.url);
      const journey = await toSummary(page, '2', kSavings);
      await openView(page);
      assert.equal(await page.locator('#plan-view-title').textContent(), 'Sparplan');
      // Keys typed in the view are the view's, never the program's.
      await page.keyboard.type('xx');
      await page.keyboard.press('Escape');
      await page.locator('#plan-view').waitFor({ state: 'hidden', timeout: kLimitMs });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      await openView(page);
      await page.getByRole('button', { name: 'Schließen' }).click();
      await page.locator('#plan-view').waitFor({ state: 'hidden', timeout: kLimitMs });
      // The summary still waits for its first key.
      await journey.step('x', "the summary's footer");
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  test('on a 375 px phone the view fits the width, its text at least 14 px, the table scrolling in its box; both CSV forms in its head', async () => {
    const browser = await launch({ locale: 'de-DE', viewport: { width: 375, height: 667 }, hasTouch: true, isMobile: true,
                                   deviceScaleFactor: 2 });
    try {
      const { page } = browser;
      await page.goto(server.url);
      await toSummary(page, '1', kLoan);
      await openView(page);
      const fit = await page.evaluate(() => {
        const view = document.getElementById('plan-view');
        const sizes = [...view.querySelectorAll('td, th, dt, dd, h2, h3, p, button')]
          .map((node) => parseFloat(getComputedStyle(node).fontSize));
        return { right: view.getBoundingClientRect().right, scrollWidth: document.documentElement.scrollWidth,
                 viewWidth: view.clientWidth, viewScrollWidth: view.scrollWidth, smallest: Math.min(...sizes) };
      });
      assert.ok(fit.right <= 375 && fit.scrollWidth <= 375, JSON.stringify(fit));
      assert.ok(fit.viewScrollWidth <= fit.viewWidth, JSON.stringify(fit));
      assert.ok(fit.smallest >= 14, JSON.stringify(fit));
      // The bar has room for the button "Plan" alone here: the view has both forms of the CSV.
      assert.equal(await page.locator('#controls a').count(), 0);
      for (const [name, form] of [['Als CSV', '--csv'], ['CSV (Punkt)', '--csv=point']]) {
        const [download] = await Promise.all([page.waitForEvent('download', { timeout: kLimitMs }),
                                              page.getByRole('link', { name, exact: true }).tap()]);
        assert.equal(fs.readFileSync(await download.path()).toString(),
                     execFileSync(planPath, [form, 'kredit', ...kLoan]).toString(), name);
      }
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  test('printed: the headings on every page and every yearly row', async () => {
    const browser = await launch({ locale: 'de-DE' });
    try {
      const { page } = browser;
      await page.goto(server.url);
      // 38 years of 12 months: several A4 pages.
      const figures = ['100000', '5', '600', '1', '2006'];
      await toSummary(page, '1', figures);
      await openView(page);
      const pdf = await page.pdf({ format: 'A4' });
      if (process.env.ZINS_KEEP_PDF) fs.writeFileSync(process.env.ZINS_KEEP_PDF, pdf);
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zins-print-'));
      fs.writeFileSync(path.join(folder, 'plan.pdf'), pdf);
      const pages = execFileSync('pdftotext', ['-layout', path.join(folder, 'plan.pdf'), '-']).toString().split('\f')
        .filter((text) => text.trim() !== '');
      fs.rmSync(folder, { recursive: true, force: true });
      assert.ok(pages.length >= 2, `${pages.length} pages`);
      const heading = 'Zinsen EUR';
      for (const [index, text] of pages.entries()) assert.ok(text.includes(heading), `page ${index + 1} without the headings`);
      assert.ok(pages[0].includes('Tilgungsplan') && pages[0].includes('Zusammenfassung'));
      const printed = pages.join('\n').split('\n').map((line) => line.trim().split(/\s+/));
      for (const year of planRows(['--csv', '--jahre'], 'kredit', figures)) {
        assert.ok(printed.some((cells) => cells.join(';') === year.join(';')), `the year ${year[0]} is not printed`);
      }
      // The screen's parts are not printed.
      assert.ok(!pages.join('').includes('Schließen'));
    } finally {
      await browser.close();
    }
  });

  test('axe-core finds no serious violation in the view of a loan and of a savings plan', async () => {
    const browser = await launch({ locale: 'de-DE' });
    try {
      const { page } = browser;
      await page.goto(server.url);
      const check = async (what) => {
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => {
          const result = await window.axe.run(document.getElementById('plan-view'), { resultTypes: ['violations'] });
          return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], what);
      };
      const journey = await toSummary(page, '1', kLoan);
      await openView(page);
      await page.locator('#plan-view button[data-year]').first().click();
      await check('the loan plan with a year open');
      await page.keyboard.press('Escape');
      await journey.step('x', "the summary's footer");
      await journey.step('x', 'the menu');
      await journey.step('2', 'the savings form');
      for (const [index, figure] of kSavings.entries()) await journey.step(`${figure}{Enter}`, `savings figure ${index + 1}`);
      await openView(page);
      await check('the savings plan');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});
