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
  process.once('exit', () => child.kill('SIGTERM'));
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

// ---- a page of the game, seen through its probes and touched with fingers ---------------------
export class Game {
  static opened = [];  // every page opened, for a test to close what it leaves behind
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.fingers = new Map();  // id -> {x, y}
  }
  static async open(context, url, name) {
    const page = await context.newPage();
    await page.emulate(phone);
    const game = new Game(page, name);
    Game.opened.push(game);
    game.errors = [];
    page.on('pageerror', (e) => game.errors.push(e.message));
    game.cdp = await page.createCDPSession();
    await page.goto(url);
    return game;
  }
  result() { return this.page.evaluate(() => window.twistrelResult); }
  check(condition) { return this.page.evaluate((c) => window.twistrelProbe.check(c), condition); }
  async waitUntil(condition, seconds = 10) {
    const end = Date.now() + seconds * 1000;
    let last = { seen: 'nothing' };
    while (Date.now() < end) {
      last = await this.check(condition).catch((e) => ({ holds: false, seen: e.message }));
      if (last.holds === null) throw new Error(`'${condition}' is no condition`);
      if (last.holds) return;
      const r = await this.result();
      if (r.done && r.exitCode !== null) throw new Error(`the run ended (${r.exitCode} ${r.message}) waiting for ${condition}`);
      await sleep(100);
    }
    throw new Error(`waited ${seconds} s for '${condition}', saw ${last.seen}`);
  }
  async expect(condition) {
    const r = await this.check(condition);
    if (!r.holds) throw new Error(`expected '${condition}', saw ${r.seen}`);
  }
  // The text a label shows ('text NAME ...' reports it when it differs).
  async text(name) {
    const r = await this.check(`text ${name} ~none~`);
    if (r.holds !== false || !r.seen.startsWith('"')) throw new Error(`no text on ${name}: ${r.seen}`);
    return r.seen.slice(1, -1);
  }
  // A number the store holds under `key` ('pref KEY -0.5' never holds and reports it).
  async prefNumber(key) {
    const r = await this.check(`pref ${key} -0.5`);
    const n = Number(r.seen);
    if (r.holds !== false || !Number.isFinite(n)) throw new Error(`no number under ${key}: ${r.seen}`);
    return n;
  }
  // A screenshot into Game.shots; with `settled`, once that widget has come to rest (pages and
  // popups move in), as a person would see the screen.
  async shot(file, settled = null) {
    if (settled) await this.aim(settled);
    await this.page.screenshot({ path: path.join(Game.shots, file) });
  }

  // Fingers as a touch screen sends them: every event carries all fingers that are down, and
  // the browser tells which one went down, moved or up. (The protocol's touchEnd lifts every
  // finger: one finger of several goes up as a move that no longer has it.)
  async touch(type) {
    const touchPoints = [...this.fingers].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : touchPoints });
  }
  async press(id, at) { this.fingers.set(id, at); await this.touch('touchStart'); }
  async move(id, at) { this.fingers.set(id, at); await this.touch('touchMove'); }
  async lift(id) {
    this.fingers.delete(id);
    await this.touch(this.fingers.size > 0 ? 'touchMove' : 'touchEnd');
  }
  // Where a finger taps NAME: as the scripted player does, up to 2 s for it to show and settle,
  // then once more where it shows, moving or not.
  async aim(name, seconds = 2) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const last = Date.now() >= end;
      const at = await this.page.evaluate((n, l) => window.twistrelProbe.aim(n, l), name, last);
      if (at.x !== undefined) return at;
      if (last) throw new Error(`${name} could not be tapped within ${seconds} s: ${at.why}`);
      await sleep(100);
    }
  }
  async tap(name) {
    const at = await this.aim(name);
    await this.press(0, at);
    await sleep(90);
    await this.lift(0);
    await sleep(150);
  }
}

