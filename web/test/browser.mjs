// What the web test and the web benchmark share: Debian's Chromium as a phone, and the site's
// server (web/serve.mjs) as a child process that can be stopped.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A 20:9 phone held sideways: 915 x 412 CSS pixels at pixel ratio 2.6 (2379 x 1071), touch only.
export const phone = {
  viewport: { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Mobile Safari/537.36',
};

// The chromium on PATH (Debian's), or TWISTREL_CHROMIUM.
export function chromiumPath() {
  if (process.env.TWISTREL_CHROMIUM) return process.env.TWISTREL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('no chromium on PATH (scripts/setup web-test installs Debian\'s)');
}

export async function launchPhoneBrowser(extra = []) {
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-default-apps',
    // No GPU here: WebGL on the software rasteriser, as Chromium did by itself before it asked.
    '--enable-unsafe-swiftshader',
    // Sound waits for a touch, as on a phone.
    '--autoplay-policy=user-gesture-required',
    ...extra,
  ];
  // Chromium's sandbox refuses to run as root; a user's run keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'twistrel-chromium-'));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, userDataDir,
                                           protocolTimeout: 240000 });
  // The profile goes with the browser (once its processes have let go of the files).
  browser.once('disconnected', () => setTimeout(() => {
    try {
      fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch (e) {
      console.warn(`browser: ${userDataDir} left behind (${e.message})`);
    }
  }, 500));
  return browser;
}

// web/serve.mjs on a free port of 127.0.0.1 until stop().
export async function startServer({ root, mounts = [] }) {
  const ready = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'twistrel-serve-')), 'port');
  const args = [path.join(here, '..', 'serve.mjs'), '--root', root, '--port', '0', '--ready-file', ready];
  for (const m of mounts) args.push('--mount', m);
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const end = Date.now() + 10000;
  while (!fs.existsSync(ready) || !fs.readFileSync(ready, 'utf8')) {
    if (Date.now() > end || child.exitCode !== null) throw new Error('the site server did not start');
    await sleep(50);
  }
  const port = Number(fs.readFileSync(ready, 'utf8'));
  fs.rmSync(path.dirname(ready), { recursive: true, force: true });
  let stopped = false;
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: async () => {
      if (stopped) return;
      stopped = true;
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
    },
  };
}
