// A returning user after a deploy: a host (update_server.py) serves one
// build of the page, then a changed one on the same origin, under each of
// three kinds of caching headers. The user's browser keeps its profile from
// start to start. The second start after the deploy must show the new
// version, every file the page loaded and every file the service worker
// keeps must be of that one version, the start before must offer the new
// version outside the screen, and the page must still start offline.
//
// Each build carries a stamp in its files (index.html a <meta>, the scripts
// and styles a comment, zins.wasm a custom section), and its own sw.js, made
// by the build's own step (cmake/WebCacheVersion.cmake). ZINS_WEB_SW_FROM
// names another source tree whose web/sw.js and cmake/WebCacheVersion.cmake
// make the worker instead (to see what an older worker did).
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Journey, kLimitMs, launch, webDir } from './support.js';

const testsDir = path.dirname(fileURLToPath(import.meta.url));
const workerFrom = process.env.ZINS_WEB_SW_FROM || path.resolve(testsDir, '../..');
const kStamp = /zins-build(?:" content="| |)([AB])/;
const temporary = fs.mkdtempSync(path.join(os.tmpdir(), 'zins-update-'));
after(() => fs.rmSync(temporary, { recursive: true, force: true }));

// A copy of the built site, every file of its own stamped as build `name`,
// with its own service worker.
function stampedSite(name) {
  const dir = path.join(temporary, name);
  fs.cpSync(webDir, dir, { recursive: true });
  const files = fs.readdirSync(dir).filter((file) => file !== 'sw.js');
  for (const file of files) {
    const full = path.join(dir, file);
    if (file === 'index.html') {
      const html = fs.readFileSync(full, 'utf8');
      fs.writeFileSync(full, html.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="zins-build" content="${name}">`));
    } else if (/\.(js|css)$/.test(file)) {
      fs.appendFileSync(full, `\n/* zins-build ${name} */\n`);
    } else if (file === 'zins.wasm') {
      // A custom section, which the engine skips: id 0, size, name, payload.
      const sectionName = Buffer.from('zins-build');
      const payload = Buffer.from(name);
      const content = Buffer.concat([Buffer.from([sectionName.length]), sectionName, payload]);
      fs.appendFileSync(full, Buffer.concat([Buffer.from([0, content.length]), content]));
    }
  }
  execFileSync('cmake', [`-DDIR=${dir}`, `-DFILES=${files.join(';')}`, `-DTEMPLATE=${path.join(workerFrom, 'web', 'sw.js')}`,
                         '-P', path.join(workerFrom, 'cmake', 'WebCacheVersion.cmake')]);
  return dir;
}

function stampOf(bytes) {
  const match = kStamp.exec(Buffer.from(bytes).toString('latin1'));
  return match ? match[1] : null;
}

async function startHost(headers, ...dirs) {
  const host = spawn('python3', ['-u', path.join(testsDir, 'update_server.py'), headers, ...dirs],
                     { stdio: ['pipe', 'pipe', 'inherit'] });
  let seen = '';
  const waitFor = (pattern) => new Promise((resolve, reject) => {
    const check = () => {
      const match = pattern.exec(seen);
      if (!match) return false;
      seen = seen.slice(match.index + match[0].length);
      resolve(match);
      return true;
    };
    if (check()) return;
    const onData = (data) => {
      seen += data;
      if (check()) host.stdout.off('data', onData);
    };
    host.stdout.on('data', onData);
    host.once('exit', (code) => reject(new Error(`update_server.py ended (${code})`)));
  });
  const port = Number((await waitFor(/port (\d+)\n/))[1]);
  return {
    url: `http://127.0.0.1:${port}/`,
    switchBuild: async () => {
      host.stdin.write('switch\n');
      await waitFor(/switched\n/);
    },
    stop: () => new Promise((resolve) => {
      if (host.exitCode !== null || host.signalCode !== null) return resolve();
      host.once('exit', () => resolve());
      host.kill();
    }),
  };
}

// One start of the page by the returning user: what it showed, the stamps
// of the files it loaded and of the files the worker keeps, and whether it
// offered a new version once the browser's update check was done.
async function visit(profile, url, { takeOffer = false } = {}) {
  const browser = await launch({ profile });
  try {
    const { page } = browser;
    const loaded = [];
    page.on('response', (response) => {
      loaded.push(response.body().then((bytes) => [path.basename(new URL(response.url()).pathname) || './', stampOf(bytes)],
                                        () => [response.url(), 'unread']));
    });
    await page.goto(url);
    await new Journey(page).start();
    const seen = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      // The check the browser makes on a visit, made here to its end.
      await registration.update().catch(() => {});
      await new Promise((resolve) => {
        const settled = () => (registration.installing ? setTimeout(settled, 20) : resolve());
        settled();
      });
      const kept = {};
      for (const name of (await caches.keys()).filter((key) => key.startsWith('zins-'))) {
        const cache = await caches.open(name);
        kept[name] = [];
        for (const request of await cache.keys()) {
          const text = new TextDecoder('latin1').decode(await (await cache.match(request)).arrayBuffer());
          const match = /zins-build(?:" content="| |)([AB])/.exec(text);
          if (match) kept[name].push(match[1]);
        }
      }
      return {
        shown: document.querySelector('meta[name="zins-build"]')?.content,
        waiting: registration.waiting !== null,
        kept,
      };
    });
    if (seen.waiting) {
      await page.getByRole('button', { name: 'Neue Version – neu laden' }).waitFor({ timeout: kLimitMs }).catch(() => {});
    }
    seen.offered = await page.getByRole('button', { name: 'Neue Version – neu laden' }).isVisible();
    if (takeOffer && seen.offered) {
      // Taken: the page reloads into the new version.
      await page.getByRole('button', { name: 'Neue Version – neu laden' }).click();
      await page.waitForFunction(() => document.querySelector('meta[name="zins-build"]')?.content === 'B', null,
                                 { timeout: kLimitMs });
      await new Journey(page).start('the menu of the new version');
      seen.taken = true;
    }
    const stamps = await Promise.all(loaded);
    seen.loaded = [...new Set(stamps.filter(([, stamp]) => stamp !== null).map(([, stamp]) => stamp))].sort().join('');
    seen.problems = browser.problems;
    return seen;
  } finally {
    await browser.close();
  }
}

const oneVersion = (seen, version) => seen.shown === version && seen.loaded === version &&
  Object.values(seen.kept).flat().every((stamp) => stamp === version) && Object.keys(seen.kept).length === 1;

describe('a returning user after a deploy', () => {
  const first = stampedSite('A');
  const second = stampedSite('B');
  for (const headers of ['last-modified', 'max-age', 'no-cache']) {
    test(`the new version whole by the second start: ${headers}`, async (t) => {
      const host = await startHost(headers, first, second);
      const profile = fs.mkdtempSync(path.join(temporary, `profile-${headers}-`));
      try {
        const before = await visit(profile, host.url);
        assert.ok(oneVersion(before, 'A'), `the first build, whole: ${JSON.stringify(before)}`);
        await host.switchBuild();
        // The starts after the deploy, until one shows the new build whole
        // (at most five, to see how long an older worker took).
        const starts = [];
        while (starts.length < 5 && !(starts.length > 0 && oneVersion(starts[starts.length - 1], 'B'))) {
          starts.push(await visit(profile, host.url));
        }
        t.diagnostic(`${headers}: ${starts.map((seen) => `shown ${seen.shown}, loaded ${seen.loaded}, ` +
                                               `kept ${JSON.stringify(seen.kept)}${seen.offered ? ', offered' : ''}`).join(' | ')}`);
        assert.ok(starts.length <= 2 && oneVersion(starts[starts.length - 1], 'B'),
                  'the second start after the deploy shows the new build whole');
        if (starts.length === 2) assert.ok(starts[0].offered && starts[0].loaded === 'A', 'the first start offers it');
        for (const seen of starts) assert.deepEqual(seen.problems, []);

        await host.stop();
        const offline = await visit(profile, host.url);
        assert.ok(oneVersion(offline, 'B'), `offline, the new build: ${JSON.stringify(offline)}`);
      } finally {
        await host.stop();
      }
    });
  }

  // Mid-deploy the host holds the new index.html and worker but still the
  // old zins.wasm: the new worker refuses that mixture and the user keeps
  // the old build whole, until the deploy is complete.
  test('a deploy half done is not taken; the whole one is offered, and its button reloads into it', async () => {
    const mixed = path.join(temporary, 'mixed');
    fs.cpSync(second, mixed, { recursive: true });
    fs.copyFileSync(path.join(first, 'zins.wasm'), path.join(mixed, 'zins.wasm'));
    const host = await startHost('max-age', first, mixed, second);
    const profile = fs.mkdtempSync(path.join(temporary, 'profile-mixed-'));
    try {
      assert.ok(oneVersion(await visit(profile, host.url), 'A'));
      await host.switchBuild();
      const during = await visit(profile, host.url);
      assert.ok(oneVersion(during, 'A') && !during.offered, `the old build whole, nothing offered: ${JSON.stringify(during)}`);
      await host.switchBuild();
      const offering = await visit(profile, host.url, { takeOffer: true });
      assert.ok(offering.offered && offering.taken, `then the new one offered, and taken: ${JSON.stringify(offering)}`);
      const after = await visit(profile, host.url);
      assert.ok(oneVersion(after, 'B'), `and taken: ${JSON.stringify(after)}`);
    } finally {
      await host.stop();
    }
  });
});
