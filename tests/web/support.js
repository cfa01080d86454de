// What the browser tests share: the page served from build-web/site/ by Python's
// http.server, Debian's Chromium driven through playwright-core, the pictures
// zins-replay shows for the same keys, and waits for the canvas to show them.
//
//   ZINS_WEB_DIR   the built page (default: build-web/site/ of the source tree)
//   ZINS_REPLAY    the headless runner (default: build/zins-replay)
//   CHROMIUM       the browser (default: chromium on PATH)
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.ZINS_WEB_DIR || path.join(sourceDir, 'build-web', 'site');
// The native programs the page is compared with.
export const replayPath = process.env.ZINS_REPLAY || path.join(sourceDir, 'build', 'zins-replay');
export const planPath = process.env.ZINS_PLAN || path.join(sourceDir, 'build', 'zins-plan');
// Beside the site, never in it.
export const failuresDir = path.join(path.dirname(webDir), 'test-failures');

// Generous: a loaded two-core machine. Every wait ends as soon as its
// condition holds.
export const kLimitMs = 30000;

// The blinking prompt of the exit question, x0, y0, x1, y1 (exclusive).
export const kExitPromptCell = [560, 440, 576, 457];

function findOnPath(name) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  throw new Error(`${name} is not on PATH (set CHROMIUM to the browser)`);
}

// Python's http.server on a free port of the loopback address.
export async function startServer(dir = webDir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (data) => {
      seen += data;
      const match = /port (\d+)/.exec(seen);
      if (match) resolve(Number(match[1]));
    });
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}) before it served`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: () => new Promise((resolve) => {
      if (server.exitCode !== null || server.signalCode !== null) return resolve();
      server.on('exit', () => resolve());
      server.kill();
    }),
  };
}

// Chromium with a fresh profile, or with the given one (a returning user;
// then kept on close). Without the background services it would try to
// reach the outside; Playwright itself adds --no-sandbox.
export async function launch({ profile: given = null, ...options } = {}) {
  const profile = given || fs.mkdtempSync(path.join(os.tmpdir(), 'zins-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || findOnPath('chromium'),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-default-apps',
           '--autoplay-policy=user-gesture-required'],
    viewport: { width: 800, height: 600 },
    deviceScaleFactor: 1,
    // The page's language, whatever the machine's: the plan's CSV follows it.
    locale: 'de-DE',
    ...options,
  });
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  return {
    context,
    page,
    problems,
    profile,
    close: async () => {
      await context.close();
      if (!given) fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// What zins-replay shows after the key script, as PNG bytes.
export function expectedPicture(keys) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zins-replay-')), 'expected.png');
  execFileSync(replayPath, ['--png', file, keys]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  return bytes;
}

// Loads a PNG into the page as the picture the canvas is compared with.
async function setExpected(page, png) {
  await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    window.zinsExpected = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }, png.toString('base64'));
}

// The pixels of a screenshot of the whole page that differ from the frame
// scaled by a whole factor and placed at left, top (device pixels), the rest
// of the page black, outside the mask (device pixels x0, y0, x1, y1).
export async function screenshotDifference(page, frame, { scale, left, top, mask }) {
  const shot = await page.screenshot();
  return page.evaluate(async ({ shotBase64, frameBase64, scale, left, top, mask }) => {
    const pixelsOf = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const shown = await pixelsOf(shotBase64);
    const frame = await pixelsOf(frameBase64);
    let count = 0;
    for (let y = 0; y < shown.height; ++y) {
      for (let x = 0; x < shown.width; ++x) {
        if (mask && x >= mask[0] && y >= mask[1] && x < mask[2] && y < mask[3]) continue;
        const fx = Math.floor((x - left) / scale);
        const fy = Math.floor((y - top) / scale);
        const inside = x >= left && y >= top && fx < frame.width && fy < frame.height;
        const j = (fy * frame.width + fx) * 4;
        const i = (y * shown.width + x) * 4;
        for (let k = 0; k < 3; ++k) {
          if (shown.data[i + k] !== (inside ? frame.data[j + k] : 0)) {
            ++count;
            break;
          }
        }
      }
    }
    return { count, width: shown.width, height: shown.height };
  }, { shotBase64: shot.toString('base64'), frameBase64: frame.toString('base64'), scale, left, top, mask });
}

// The number of pixels in which the frame on the page's canvas differs from
// the expected picture, outside the mask (frame pixels). The canvas holds
// the frame scaled by the largest whole factor that fits, centred (where the
// canvas has more pixels than the frame, at an exact scale), and is read at
// one value a frame pixel; what the browser makes of a fraction beyond that
// factor is not read here.
function differingPixels(mask) {
  const canvas = document.getElementById('screen');
  if (!canvas || !window.zinsExpected) return -1;
  const scale = Math.max(1, Math.floor(Math.min(canvas.width / 640, canvas.height / 480)));
  const left = Math.max(0, Math.floor((canvas.width - 640 * scale) / 2));
  const top = Math.max(0, Math.floor((canvas.height - 480 * scale) / 2));
  const shown = canvas.getContext('2d').getImageData(left, top, 640 * scale, 480 * scale).data;
  const expected = window.zinsExpected;
  let count = 0;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      if (mask && x >= mask[0] && y >= mask[1] && x < mask[2] && y < mask[3]) continue;
      const i = ((y * scale) * 640 * scale + x * scale) * 4;
      const j = (y * 640 + x) * 4;
      if (shown[i] !== expected[j] || shown[i + 1] !== expected[j + 1] || shown[i + 2] !== expected[j + 2]) ++count;
    }
  }
  return count;
}

// Waits until the canvas shows the picture; a failure keeps both pictures.
export async function expectCanvas(page, png, what, mask = null) {
  await setExpected(page, png);
  try {
    // Installed by evaluation, not as a string predicate, which the page's
    // content security policy forbids.
    await page.evaluate(`window.zinsDifferingPixels = ${differingPixels};`);
    await page.waitForFunction((m) => (window.zinsLastDifference = window.zinsDifferingPixels(m)) === 0,
                               mask, { timeout: kLimitMs, polling: 50 });
  } catch (error) {
    const count = await page.evaluate(() => window.zinsLastDifference).catch(() => '?');
    fs.mkdirSync(failuresDir, { recursive: true });
    const stem = what.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
    fs.writeFileSync(path.join(failuresDir, `${stem}-expected.png`), png);
    const shown = await page.screenshot().catch(() => null);
    if (shown) fs.writeFileSync(path.join(failuresDir, `${stem}-page.png`), shown);
    throw new Error(`the canvas does not show ${what} (${count} pixels differ); pictures in ${failuresDir}`, { cause: error });
  }
}

// Types a step of a key script: characters as keys, {Enter} and the other
// names as their keys.
const kKeyNames = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Left: 'ArrowLeft' };
export async function type(page, keys) {
  for (const part of keys.split(/(\{[A-Za-z]+\})/)) {
    const name = /^\{([A-Za-z]+)\}$/.exec(part);
    if (name) {
      await page.keyboard.press(kKeyNames[name[1]]);
    } else {
      for (const character of part) await page.keyboard.press(character);
    }
  }
}

// Keys typed step by step; after each step the canvas must show what the
// headless run of every key so far shows, the steps joined by {wait} (a step
// is typed only once the screen before it is shown).
export class Journey {
  constructor(page) {
    this.page = page;
    this.steps = [];
  }

  keys() {
    return this.steps.join('{wait}');
  }

  async start(what = 'the menu') {
    await expectCanvas(this.page, expectedPicture(''), what);
  }

  async step(keys, what, { mask = null, typeWith = type } = {}) {
    const before = expectedPicture(this.keys());
    this.steps.push(keys);
    const after = expectedPicture(this.keys());
    // A step that leaves the screen as it was would pass before the program
    // has even taken its keys.
    if (before.equals(after)) throw new Error(`the step to ${what} (${keys}) does not change the screen`);
    await typeWith(this.page, keys);
    await expectCanvas(this.page, after, what, mask);
  }
}
