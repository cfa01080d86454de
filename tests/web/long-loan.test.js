// A loan that ends in the menu without a summary: the page says why, in the
// bar and to screen readers, in zins-plan's words; after more than 500
// months it offers the plan, the CSV zins-plan --csv writes; a loan that is
// never repaid offers none, and withdraws the plan of the one before.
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

// zins-plan's plan for the figures (its table, or the CSV with --csv).
function plan(figures, options = []) {
  return execFileSync(planPath, [...options, 'kredit', ...figures], { maxBuffer: 1 << 30 });
}

// The line of zins-plan's table that says why there is no summary.
function whyNoSummary(figures) {
  return plan(figures).toString().split('\n').find((line) => line.startsWith('Keine Zusammenfassung'));
}

async function throughForm(journey, figures, last) {
  await journey.step('1', 'the loan form');
  for (const [index, figure] of figures.entries()) {
    await journey.step(`${figure}{Enter}`, index === figures.length - 1 ? last : `figure ${index + 1}`);
  }
}

describe('a loan without a summary', () => {
  test('more than 500 months: why, and the plan; never repaid: why, and no plan', async () => {
    const browser = await launch();
    try {
      const { page } = browser;
      await page.addInitScript(() => {
        window.zinsAlerts = [];
        new MutationObserver(() => {
          const text = document.getElementById('zins-alert')?.textContent;
          if (text) window.zinsAlerts.push(text);
        }).observe(document, { childList: true, subtree: true, characterData: true });
      });
      await page.goto(server.url);
      const journey = new Journey(page);
      await journey.start();
      const note = page.locator('#note-loan');
      const link = page.getByRole('link', { name: 'Plan als CSV' });

      // 896 months: back in the menu, as the program does.
      const long = ['300000', '4', '1050', '1', '2006'];
      await throughForm(journey, long, 'the menu after 896 months');
      const lastLine = whyNoSummary(long);
      assert.equal(lastLine, 'Keine Zusammenfassung: die Rückzahlung dauert länger als 500 Monate.');
      await note.waitFor({ timeout: kLimitMs });
      assert.equal(await note.textContent(), lastLine);
      assert.ok(await page.evaluate((text) => window.zinsAlerts.includes(text), lastLine), 'said to screen readers');
      await link.waitFor({ state: 'visible', timeout: kLimitMs });
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: kLimitMs }), link.click()]);
      assert.equal(download.suggestedFilename(), 'tilgungsplan.csv');
      assert.equal(fs.readFileSync(await download.path()).toString(), plan(long, ['--csv']).toString());

      // Beyond counting (2^24 months, the balance still falling): zins-plan's
      // words for it (its plan, of 905 MB, is not made here).
      await throughForm(journey, ['3.4E+38', '-0.001', '1', '1', '2006'], 'the menu after 16777216 months');
      await page.waitForFunction((text) => document.getElementById('note-loan')?.textContent === text,
                                 'Keine Zusammenfassung: die Schuld ist nach 16777216 Monaten nicht getilgt; ' +
                                 'weiter zählt das Programm nicht.', { timeout: kLimitMs });
      await link.waitFor({ state: 'visible', timeout: kLimitMs });

      // Never repaid: why, and the plan of the loan before is withdrawn.
      const never = ['1000', '-10', '-5', '1', '2006'];
      await throughForm(journey, never, 'the menu after a loan never repaid');
      const neverLine = whyNoSummary(never);
      assert.equal(neverLine, 'Keine Zusammenfassung: die Schuld wird nie getilgt.');
      await page.waitForFunction((text) => document.getElementById('note-loan')?.textContent === text, neverLine,
                                 { timeout: kLimitMs });
      await link.waitFor({ state: 'detached', timeout: kLimitMs });

      // A summary takes the notice away and offers its own plan.
      await throughForm(journey, ['10000', '6', '500', '1', '2006'], 'the loan summary');
      await link.waitFor({ state: 'visible', timeout: kLimitMs });
      assert.equal(await note.count(), 0);
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});
