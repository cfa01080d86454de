// The page for screen readers and keyboard users: the screen as text in the
// accessibility tree, what the live regions announce, the keys the browser
// keeps, the copy button, and axe-core's checks.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';

import { kLimitMs, launch, replayPath, startServer } from './support.js';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

// The 30 rows zins-replay --text prints for a key script.
function replayRows(keys) {
  return execFileSync(replayPath, ['--text', keys], { encoding: 'utf8' }).replace(/\n$/, '').split('\n');
}

// What the live regions say, in order, as {region, text}; installed before
// the page's scripts run.
function recordAnnouncements() {
  window.zinsHeard = [];
  new MutationObserver((mutations) => {
    for (const mutation of mutations) {
      const region = mutation.target;
      if (mutation.type !== 'childList' || !region.id || !/^zins-(status|alert)$/.test(region.id)) continue;
      for (const node of mutation.addedNodes) {
        window.zinsHeard.push({ region: region.getAttribute('role'), text: node.textContent });
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

async function openPage(options) {
  const browser = await launch(options);
  await browser.page.addInitScript(recordAnnouncements);
  await browser.page.goto(server.url);
  await browser.page.waitForFunction(() => document.querySelectorAll('#zins-screen-text .zins-row').length === 30,
                                     null, { timeout: kLimitMs });
  return browser;
}

// Types a step's keys all at once, as keydown events at the focused element,
// so that the program takes them in one go: what it announces then does not
// depend on how fast the keys came.
async function typeAtOnce(page, keys) {
  const events = [];
  for (const part of keys.split(/(\{[A-Za-z]+\})/)) {
    const name = /^\{([A-Za-z]+)\}$/.exec(part);
    if (name) {
      events.push({ key: { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace' }[name[1]], code: name[1] });
    } else {
      for (const key of part) events.push({ key, code: /\d/.test(key) ? `Digit${key}` : '' });
    }
  }
  await page.evaluate((events) => {
    const target = document.activeElement || document.body;
    for (const init of events) {
      target.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
    }
  }, events);
}

function mirrorRows(page) {
  return page.evaluate(() => [...document.querySelectorAll('#zins-screen-text .zins-row')].map((row) => row.textContent));
}

// Waits until the mirror holds the rows zins-replay shows for the keys.
async function expectMirror(page, keys) {
  const expected = replayRows(keys);
  try {
    await page.waitForFunction((expected) => {
      const rows = [...document.querySelectorAll('#zins-screen-text .zins-row')].map((row) => row.textContent);
      return JSON.stringify(rows) === JSON.stringify(expected);
    }, expected, { timeout: kLimitMs, polling: 50 });
  } catch (error) {
    assert.deepEqual(await mirrorRows(page), expected, `the mirror after ${keys}`);
    throw error;
  }
}

// Keys typed step by step (after the steps done before, on the same page);
// after each step the mirror must hold the rows that zins-replay shows for
// every key so far.
// What the page announced since the first `from` announcements, once there
// are at least `count` more, each as "region: text".
async function heardSince(page, from, count) {
  await page.waitForFunction(([first, more]) => window.zinsHeard.length >= first + more, [from, count],
                             { timeout: kLimitMs });
  return page.evaluate((first) => window.zinsHeard.slice(first).map(({ region, text }) => `${region}: ${text}`), from);
}

async function walk(page, steps, done = []) {
  for (const keys of steps) {
    done.push(keys);
    await typeAtOnce(page, keys);
    await expectMirror(page, done.join('{wait}'));
  }
}

const kLoan = ['1', '10000{Enter}', '6{Enter}', '50{Enter}', '500{Enter}', '1{Enter}', '2006{Enter}'];

describe('the screen as text', () => {
  // Each script on a page of its own: the mirror must hold zins-replay's
  // rows after every step.
  const scripts = {
    'a loan with a refused payment, through its summary to the menu': [...kLoan, 'x', 'x'],
    'a savings calculation': ['2', '1000{Enter}', '3.75{Enter}', '50{Enter}', '3{Enter}', '2006{Enter}',
                              '11{Enter}', '2010{Enter}', 'x'],
    'editing a figure: Backspace, Esc, a comma ending it': ['1', '12{Backspace}3{Esc}45,6{Enter}'],
    'the exit question, answered with n': ['{Enter}', 'n'],
  };
  for (const [what, steps] of Object.entries(scripts)) {
    test(`the mirror's rows are zins-replay's: ${what}`, async () => {
      const browser = await openPage();
      try {
        await walk(browser.page, steps);
        assert.deepEqual(browser.problems, []);
      } finally {
        await browser.close();
      }
    });
  }

  test('after a loan the accessibility tree holds the three summary sentences as the screen shows them', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      await walk(page, kLoan);
      const rows = replayRows(kLoan.join('{wait}'));
      const sentences = rows.slice(17, 20).map((row) => row.trim());
      assert.deepEqual(sentences, [
        'Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und  10 Monaten',
        '10505 EUR zurückzahlen.',
        'Zahlungsende ist am 1. 11 . 2007 .',
      ]);
      const session = await page.context().newCDPSession(page);
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const names = nodes.filter((node) => !node.ignored && node.name && node.name.value)
        .map((node) => node.name.value.trim());
      for (const sentence of sentences) assert.ok(names.includes(sentence), `"${sentence}" is in the tree`);
      // The canvas is the program: focusable, labelled, its keys described.
      const program = nodes.find((node) => node.role && node.role.value === 'application');
      assert.equal(program.name.value, 'Zins - Berechnungen, das Programm');
      assert.match(program.description.value, /^Tasten: im Menü 1 Schuldzins-Berechnung/);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      assert.equal(await page.evaluate(() => document.getElementById('zins-access').getAttribute('translate')), 'no');
    } finally {
      await browser.close();
    }
  });

  test('the announcements during a loan, in order', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      await walk(page, [...kLoan, 'x', 'x', '{Enter}']);
      const heard = await page.evaluate(() => window.zinsHeard.map(({ region, text }) => `${region}: ${text}`));
      assert.deepEqual(heard, [
        // The menu, as the page starts.
        'status: Zins - Berechnungen',
        'status: Schuldzins-Berechnung = 1',
        'status: Habenzins-Berechnung = 2',
        'status: ENDE = 0 oder RETURN',
        'status: Version 1 ein »calvenotech®«- Programm ©calv. 2026',
        // 1: the loan form and its first question.
        'status: Schuldzinsberechnung',
        'status: Anfangsschuld in EUR eingeben :',
        'status: Zinssatz in % eingeben, z.B. 5.25:',
        'status: monatliche Rate in EUR eingeben :',
        'status: Rückzahlungsbeginn, Monat z.B. 2 :',
        'status: Rückzahlungsbeginn, Jahr z.B.2006:',
        // Each figure's echo and the next question.
        'status: 10000 EUR',
        'status: Zinssatz in % eingeben, z.B. 5.25:',
        'status: 6.00 %',
        'status: monatliche Rate in EUR eingeben :',
        // 50: the hint, then the refusal written into it.
        'status: Sie müssen anfangs monatlich mehr als 50 EUR zurückzahlen, sonst wird',
        'status: nichts getilgt, weil die Anfangszinsen bereits diesen Betrag ausmachen.',
        'alert: monatliche Rate zu klein, Schuld wächst neue Rate eingeben !',
        'status: 500 EUR',
        'status: Rückzahlungsbeginn, Monat z.B. 2 :',
        'status: 1',
        'status: Rückzahlungsbeginn, Jahr z.B.2006:',
        // The schedule's final row and the summary.
        'status: 2006',
        'status: Schuld EUR Monate Tilgungsbetrag u. Zinsen in EUR',
        'status: 0 22 10505 504',
        'status: Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und 10 Monaten',
        'status: 10505 EUR zurückzahlen.',
        'status: Zahlungsende ist am 1. 11 . 2007 .',
        'status: Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung.',
        'status: ohne Gewähr und Haftung Eingabetaste = z.Menü',
        // The first key: the footer; the second: the menu again.
        'status: ein »calvenotech®« -Programm Eingabetaste = z.Menü',
        'status: Zins - Berechnungen',
        'status: Schuldzins-Berechnung = 1',
        'status: Habenzins-Berechnung = 2',
        'status: ENDE = 0 oder RETURN',
        'status: Version 1 ein »calvenotech®«- Programm ©calv. 2026',
        // RETURN: the exit question alone (the menu's echo of its 0 is not news).
        'alert: Wollen Sie das Programm wirklich verlassen j oder Eingabetaste / n',
      ]);
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  test('typed key by key, each character is announced; a refusal again is an alert again', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      const done = [];
      await walk(page, ['1', '10000{Enter}', '6{Enter}', '50{Enter}'], done);
      const before = await page.evaluate(() => window.zinsHeard.length);
      await walk(page, ['4', '0', '{Enter}', '5', '{Backspace}'], done);
      // Typed at once, the refused figure leaves the very same screen.
      await typeAtOnce(page, '30{Enter}');
      const heard = await heardSince(page, before, 7);
      assert.deepEqual(heard, [
        'status: 4',
        'status: 40',
        'status: monatliche Rate in EUR eingeben :',
        'alert: monatliche Rate zu klein, Schuld wächst neue Rate eingeben !',
        'status: 5',
        'status: monatliche Rate in EUR eingeben :',
        'alert: monatliche Rate zu klein, Schuld wächst neue Rate eingeben !',
      ]);
    } finally {
      await browser.close();
    }
  });

  test('a schedule of 426 months is announced by its final row alone', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      const done = [];
      await walk(page, ['1', '100000{Enter}', '5{Enter}', '500{Enter}', '1{Enter}'], done);
      const before = await page.evaluate(() => window.zinsHeard.length);
      await walk(page, ['2006{Enter}'], done);
      const heard = await page.evaluate((from) => window.zinsHeard.slice(from).map(({ text }) => text), before);
      const finalRow = replayRows(done.join('{wait}'))[15].replace(/\s+/g, ' ').trim();
      const runningRows = heard.filter((text) => /^[-\d.E+]+( [-\d.E+]+){3}$/.test(text));
      assert.deepEqual(runningRows, [finalRow]);
    } finally {
      await browser.close();
    }
  });

  test('leaving the exit question clears the alert and announces the menu', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      const done = [];
      await walk(page, ['{Enter}'], done);
      await page.waitForFunction(() => document.getElementById('zins-alert').textContent !== '', null, { timeout: kLimitMs });
      const before = await page.evaluate(() => window.zinsHeard.length);
      await walk(page, ['n'], done);
      const heard = await heardSince(page, before, 5);
      assert.deepEqual(heard, [
        'status: Zins - Berechnungen',
        'status: Schuldzins-Berechnung = 1',
        'status: Habenzins-Berechnung = 2',
        'status: ENDE = 0 oder RETURN',
        'status: Version 1 ein »calvenotech®«- Programm ©calv. 2026',
      ]);
      assert.equal(await page.evaluate(() => document.getElementById('zins-alert').textContent), '');
    } finally {
      await browser.close();
    }
  });

  // What is said of a screen line: its words without the frame's
  // decoration; the mirror keeps the screen's text as it is.
  test('announcements leave out the decoration', async () => {
    const cases = [
      ['>>>>            Schuldzinsberechnung           <<<<', 'Schuldzinsberechnung'],
      ['Anfangsschuld in EUR eingeben : ---> ?', 'Anfangsschuld in EUR eingeben :'],
      ['Anfangsschuld in EUR eingeben : ---> ¿', 'Anfangsschuld in EUR eingeben :'],
      ['monatliche Rate zu klein, Schuld wächst => neue Rate eingeben !', 'monatliche Rate zu klein, Schuld wächst neue Rate eingeben !'],
      ['=> Wollen Sie das Programm wirklich verlassen j oder ◄─┘ / n ?', 'Wollen Sie das Programm wirklich verlassen j oder Eingabetaste / n'],
      ['j oder ‹─┘', 'j oder Eingabetaste'],
      ['*   ENDE   =   0  oder RETURN <─┘', 'ENDE = 0 oder RETURN'],
      ['ohne Gewähr und Haftung <┘ = z.Menü', 'ohne Gewähr und Haftung Eingabetaste = z.Menü'],
      ['¿', ''],
      ['-1.5E+3 -0.25 10505', '-1.5E+3 -0.25 10505'],
      ['Schuldzins-Berechnung = 1', 'Schuldzins-Berechnung = 1'],
      ['===== --- >> <<', ''],
    ];
    const browser = await openPage();
    try {
      const said = await browser.page.evaluate((texts) => texts.map(window.zinsAccess.announced), cases.map(([text]) => text));
      assert.deepEqual(said, cases.map(([, expected]) => expected));
      // The mirror still holds the screen's own text.
      assert.ok((await mirrorRows(browser.page)).some((row) => /^\s*\*\s+Schuldzins-Berechnung\s+=\s+1/.test(row)));
    } finally {
      await browser.close();
    }
  });

  test('Text kopieren copies the screen as text', async () => {
    const browser = await openPage();
    try {
      const { page, context } = browser;
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
      await walk(page, kLoan);
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Text kopieren');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.zinsHeard.some(({ text }) => text === 'Bildschirmtext kopiert.'),
                                 null, { timeout: kLimitMs });
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      const rows = replayRows(kLoan.join('{wait}')).map((row) => row.trimEnd());
      const expected = [
        '>>>>            Schuldzinsberechnung           <<<<', ...rows.slice(0, 27),
        'Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung.', ...rows.slice(27, 29),
        'ohne Gewähr und Haftung <┘ = z.Menü', rows[29],
      ].join('\n') + '\n';
      assert.equal(copied, expected);
      // The button took Enter: the program did not.
      assert.deepEqual(await mirrorRows(page), replayRows(kLoan.join('{wait}')));
    } finally {
      await browser.close();
    }
  });
  // The browser's copy and paste with the program focused.
  test('Ctrl+C copies the screen as text; Ctrl+V types the text as keys, a long one refused', async () => {
    const browser = await openPage();
    try {
      const { page, context } = browser;
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
      const done = [];
      await walk(page, ['1'], done);
      // A click on the button copies and leaves the keys with the program.
      await page.evaluate(() => navigator.clipboard.writeText('unchanged'));
      await page.getByRole('button', { name: 'Text kopieren' }).click();
      await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== 'unchanged', null, { timeout: kLimitMs });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      await page.evaluate(() => navigator.clipboard.writeText('unchanged'));
      await page.keyboard.press('Control+C');
      await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== 'unchanged', null, { timeout: kLimitMs });
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.evaluate(() => window.zinsAccess.screenText()));

      // Pasted, as typed: a line end is RETURN, a comma ends the figure,
      // a character no key types (the tab, the euro sign) is left out.
      const pastes = [
        ['10000\r\n', '10000{Enter}'],
        ['5,25\n', '5,25{Enter}'],
        ['5\t0€0\n1', '500{Enter}1'],
      ];
      for (const [text, keys] of pastes) {
        await page.evaluate((text) => navigator.clipboard.writeText(text), text);
        await page.keyboard.press('Control+V');
        done.push(keys);
        await expectMirror(page, done.join('{wait}'));
      }
      assert.equal(await page.locator('#note-paste').count(), 0);

      // Three lines: refused with a notice, nothing typed.
      const rows = await mirrorRows(page);
      await page.evaluate(() => navigator.clipboard.writeText('1\n2006\n2\n'));
      await page.keyboard.press('Control+V');
      await page.locator('#note-paste').waitFor({ timeout: kLimitMs });
      assert.equal(await page.locator('#note-paste').textContent(), 'Nicht eingefügt: mehr als zwei Zeilen.');
      assert.ok(await page.evaluate(() => window.zinsHeard.some(({ region, text }) =>
        region === 'alert' && text === 'Nicht eingefügt: mehr als zwei Zeilen.')));
      await walk(page, ['{Enter}'], done);
      assert.notDeepEqual(rows, await mirrorRows(page));
      assert.equal(await page.locator('#note-paste').count(), 0, 'the notice goes with the next key');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});

describe('the keys', () => {
  test('Tab and Shift+Tab move the focus in and out of the program', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      const focused = () => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
      assert.equal(await focused(), 'screen');
      await page.keyboard.press('Tab');
      assert.equal(await focused(), 'zins-copy');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(), 'screen');
      await page.keyboard.press('Shift+Tab');
      assert.notEqual(await focused(), 'screen');
      // Back in, the program still reads its keys: RETURN, the exit question.
      await page.keyboard.press('Tab');
      assert.equal(await focused(), 'screen');
      await walk(page, ['{Enter}']);
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });

  // Each key as an event at the program in a figure: whether the page keeps
  // it from the browser (it reaches the program) or leaves it to the browser.
  test('a key the browser uses keeps its use; the program reads the rest', async () => {
    const rows = [
      // key                               reaches the program
      [{ key: 'c', code: 'KeyC', ctrlKey: true },          false],
      [{ key: 'v', code: 'KeyV', ctrlKey: true },          false],
      [{ key: 'f', code: 'KeyF', ctrlKey: true },          false],
      [{ key: 'l', code: 'KeyL', ctrlKey: true },          false],
      [{ key: 'c', code: 'KeyC', metaKey: true },          false],
      [{ key: '1', code: 'Digit1', metaKey: true },        false],
      [{ key: 'F5', code: 'F5' },                          false],
      [{ key: 'F6', code: 'F6' },                          false],
      [{ key: 'F10', code: 'F10' },                        false],
      [{ key: 'F11', code: 'F11' },                        false],
      [{ key: 'F12', code: 'F12' },                        false],
      [{ key: 'Tab', code: 'Tab' },                        false],
      [{ key: 'Tab', code: 'Tab', shiftKey: true },        false],
      [{ key: 'd', code: 'KeyD', altKey: true },           false],
      [{ key: 'f', code: 'KeyF', altKey: true },           false],
      [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, false],
      [{ key: '7', code: 'Digit7' },                       true],
    ];
    const browser = await openPage();
    try {
      const { page } = browser;
      await walk(page, ['1']);
      const reached = await page.evaluate((rows) => rows.map(([init]) => {
        const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        return !document.activeElement.dispatchEvent(event);
      }), rows);
      const what = (init) => ['ctrlKey', 'metaKey', 'altKey', 'shiftKey'].filter((m) => init[m]).map((m) => m.slice(0, -3) + '+').join('') + init.key;
      assert.deepEqual(rows.map(([init], i) => `${what(init)} ${reached[i]}`), rows.map(([init, expected]) => `${what(init)} ${expected}`));
      // Only the 7 was typed.
      await expectMirror(page, '1{wait}7');
    } finally {
      await browser.close();
    }
  });
});

describe('axe-core', () => {
  test('no serious or critical violation on the menu, a form, a summary and the exit question', async () => {
    const browser = await openPage();
    try {
      const { page } = browser;
      const check = async (what) => {
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => {
          const result = await window.axe.run(document, { resultTypes: ['violations'] });
          return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], what);
      };
      const done = [];
      await check('the menu');
      await walk(page, ['1', '10000{Enter}'], done);
      await check('the loan form');
      await walk(page, kLoan.slice(2), done);
      await check('the loan summary');
      await walk(page, ['x', 'x', '{Enter}'], done);
      await check('the exit question');
      assert.deepEqual(browser.problems, []);
    } finally {
      await browser.close();
    }
  });
});
