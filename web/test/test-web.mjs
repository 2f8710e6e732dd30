// The web build in a real browser: Debian's Chromium, headless, driven through puppeteer-core as
// a phone (a 20:9 landscape screen at pixel ratio 2.6, touch, a mobile user agent). Run by
// scripts/test-web, which builds the site, the test scripts and the desktop runs to compare with:
//
//   node test-web.mjs --site DIR --scripts DIR --desktop DIR --promo DIR --shots DIR [--only NAME]
//
// Each check prints "test-web: PASS|FAIL name (seconds)"; the last line is "N passed, N failed".
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { launchPhoneBrowser, phone, sleep, startServer } from './browser.mjs';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['site', 'scripts', 'desktop', 'promo', 'shots']) {
  if (!opts[need]) {
    console.error(`test-web: --${need} is needed`);
    process.exit(2);
  }
}
fs.mkdirSync(opts.shots, { recursive: true });
const kinds = [
  { kind: 'endless', button: 'playAIBtn' },
  { kind: 'online', button: 'playOnlineBtn' },
  { kind: 'challenge', button: 'playChallengeBtn' },
  { kind: 'battle', button: 'playBattleBtn' },
];

// ---- the page through the game's probes ---------------------------------------------------------
class Game {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.fingers = new Map();  // id -> {x, y}
  }
  static async open(context, url, name) {
    const page = await context.newPage();
    await page.emulate(phone);
    const game = new Game(page, name);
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
  async shot(file) { await this.page.screenshot({ path: path.join(opts.shots, file) }); }

  // Fingers as a touch screen sends them: every event carries all fingers that are down.
  async touch(type) {
    const touchPoints = [...this.fingers].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, at) { this.fingers.set(id, at); await this.touch('touchStart'); }
  async move(id, at) { this.fingers.set(id, at); await this.touch('touchMove'); }
  async lift(id) { this.fingers.delete(id); await this.touch('touchEnd'); }
  async aim(name, seconds = 5) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const at = await this.page.evaluate((n) => window.twistrelProbe.aim(n), name);
      if (at) return at;
      await sleep(100);
    }
    throw new Error(`${name} did not show to be tapped within ${seconds} s`);
  }
  async tap(name) {
    const at = await this.aim(name);
    await this.press(0, at);
    await sleep(90);
    await this.lift(0);
    await sleep(150);
  }
}

// ---- the checks -----------------------------------------------------------------------------------
const results = [];
async function check(name, fn) {
  if (opts.only && !name.includes(opts.only)) return;
  const began = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`test-web: PASS ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`test-web: FAIL ${name} (${((Date.now() - began) / 1000).toFixed(1)} s): ${e.stack || e}`);
  }
}
const assert = (cond, what) => {
  if (!cond) throw new Error(what);
};

const server = await startServer({ root: opts.site, mounts: [`/scripts=${opts.scripts}`] });
const promo = await promoServer(opts.promo);
const browser = await launchPhoneBrowser();
const base = server.url;

// The first launch by touch, as a player on a phone: help page, name, an endless match steered
// with the joystick (one finger, then two with the booster), the back action and Escape, pause,
// Leave, the result page, the menu.
let saved = null;
const profile = await browser.createBrowserContext();
await check('touch: the first launch plays through by touch', async () => {
  const g = await Game.open(profile, `${base}?seed=7&ads=none`, 'first launch');
  await g.waitUntil('scene Menu', 30);
  await g.waitUntil('visible startPage', 5);
  const page = await g.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const s = getComputedStyle(c);
    return { w: c.width, h: c.height, cssW: c.getBoundingClientRect().width, dpr: devicePixelRatio, touchAction: s.touchAction,
             audio: window.twistrelResult.audio, portraitNotice: getComputedStyle(document.getElementById('turn')).display };
  });
  assert(Math.abs(page.dpr - 2.6) < 1e-3, `pixel ratio ${page.dpr}`);
  assert(Math.abs(page.w - Math.round(page.cssW * 2.6)) <= 1, `the canvas draws ${page.w} px across ${page.cssW} CSS px`);
  assert(page.touchAction === 'none', `touch-action ${page.touchAction}`);
  assert(page.portraitNotice === 'none', 'the turn-the-phone notice shows in landscape');
  assert(page.audio === 'suspended', `sound before the first touch: ${page.audio}`);
  await g.shot('01-help.png');

  await g.tap('conquerBtn');
  await g.waitUntil('visible playAIBtn', 3);
  const audio = (await g.result()).audio;
  assert(audio === 'running', `sound after the first touch: ${audio}`);
  await g.shot('02-menu.png');

  // The name field brings up the soft keyboard (the page's hidden input); a person types there.
  await g.tap('nameEntryObj');
  await g.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keyboard', { timeout: 3000 });
  await g.page.keyboard.press('Backspace');
  for (let i = 0; i < 12; i++) await g.page.keyboard.press('Backspace');
  await g.page.keyboard.type('Zoë', { delay: 40 });
  await g.page.keyboard.press('Enter');
  await g.waitUntil('text nameEntryObj Zoë', 3);
  await g.shot('03-name.png');

  // Pinch and drag on the canvas move nothing of the page.
  await g.press(0, { x: 420, y: 200 });
  await g.press(1, { x: 480, y: 210 });
  for (let i = 1; i <= 8; i++) {
    await g.move(0, { x: 420 - i * 20, y: 200 + i * 6 });
    await g.move(1, { x: 480 + i * 20, y: 210 - i * 6 });
  }
  await g.lift(1);
  await g.lift(0);
  const view = await g.page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
  assert(view.scale === 1 && view.x === 0 && view.y === 0, `the page zoomed or scrolled: ${JSON.stringify(view)}`);

  await g.tap('playAIBtn');
  await g.waitUntil('scene GameScene', 10);
  await g.waitUntil('match endless', 5);
  await g.waitUntil('hidden loadingImg', 5);
  await g.expect('pref myName Zoë');
  await g.shot('04-match.png');

  // 20 s on the joystick: one finger turns slowly round; for a while a second finger holds the
  // booster as well.
  const began = Date.now();
  let angle = 0, boosting = false, boostDone = false;
  let stick = await g.page.evaluate(() => window.twistrelProbe.joystick(1, 0));
  assert(stick, 'no joystick on screen');
  await g.press(0, stick.press);
  while (Date.now() - began < 20000) {
    if (!(await g.check('player alive')).holds) break;
    angle += 0.12;
    stick = await g.page.evaluate((a) => window.twistrelProbe.joystick(Math.cos(a), Math.sin(a)), angle);
    if (stick) await g.move(0, stick.hold);
    const t = Date.now() - began;
    if (!boosting && !boostDone && t > 6000) {
      await g.press(1, await g.aim('BoosterBtn'));
      boosting = true;
    } else if (boosting && t > 8500) {
      await g.lift(1);
      boosting = false;
      boostDone = true;
      await g.shot('05-two-fingers.png');
    }
    await sleep(120);
  }
  if (boosting) await g.lift(1);
  await g.lift(0);
  await g.expect('player alive');
  assert(boostDone, 'the booster was not held with the second finger');
  await g.shot('06-steered.png');

  // The browser's back action and Escape are the back key: the pause question, then "play on".
  await g.page.goBack();
  await g.waitUntil('visible pausePop', 3);
  await g.shot('07-back.png');
  await sleep(700);
  await g.page.keyboard.press('Escape');
  await g.waitUntil('hidden pausePop', 3);
  assert(g.page.url().startsWith(base), `the back action left the page: ${g.page.url()}`);

  await g.tap('pauseBtn');
  await g.waitUntil('visible pausePop', 3);
  await g.shot('08-pause.png');
  await g.tap('pauseYesClick');
  await g.waitUntil('visible ResultPage', 5);
  await g.shot('09-result.png');
  await g.tap('homeBtn');
  await g.waitUntil('scene Menu', 10);
  await g.waitUntil('visible playAIBtn', 5);
  await g.waitUntil('menu shows saved', 5);
  await g.shot('10-menu.png');
  saved = { coins: await g.text('coinsTxt'), best: await g.text('bestScore') };
  assert(Number(saved.coins) > 100, `coins after the match: ${saved.coins}`);
  assert(g.errors.length === 0, g.errors.join('; '));
  await g.page.evaluate(() => window.twistrelStorageIdle());
  g.firstPage = g.page;
  globalThis.firstLaunch = g;
});

await check('storage: a reload keeps the name, the coins and the best size', async () => {
  const g = globalThis.firstLaunch;
  assert(g && saved, 'needs the first launch');
  await g.page.reload();
  await g.waitUntil('scene Menu', 30);
  await g.waitUntil('visible playAIBtn', 5);
  await g.expect('hidden startPage');  // the help page was the first launch's
  await g.expect('pref myName Zoë');
  await g.expect('text nameEntryObj Zoë');
  await g.expect(`text coinsTxt ${saved.coins}`);
  await g.expect(`text bestScore ${saved.best}`);
  await g.shot('11-reloaded.png');
});

await check('storage: a tab closed right after the result page keeps its coins', async () => {
  const g = await Game.open(profile, `${base}?mode=endless&seed=9&ads=none`, 'closed tab');
  await g.waitUntil('match endless', 30);
  await g.waitUntil('hidden loadingImg', 5);
  await sleep(3000);
  await g.tap('pauseBtn');
  await g.tap('pauseYesClick');
  await g.waitUntil('visible ResultPage', 5);
  const coins = await g.prefNumber('STORECOINS');
  await g.page.close({ runBeforeUnload: false });  // at once: no waiting for anything
  assert(coins > Number(saved ? saved.coins : 0), `the result page paid nothing (${coins} coins)`);
  const again = await Game.open(profile, `${base}?ads=none`, 'after closing');
  await again.waitUntil('visible playAIBtn', 30);
  await again.expect(`pref STORECOINS ${coins}`);
  await again.expect(`text coinsTxt ${coins}`);
  await again.page.close();
  if (globalThis.firstLaunch) await globalThis.firstLaunch.page.close();
});

await check('lifecycle: a hidden page flushes, pauses and silences the game; shown, it resumes', async () => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context, `${base}?mode=endless&seed=3&ads=none`, 'lifecycle');
  await g.waitUntil('hidden loadingImg', 30);
  await g.tap('pauseBtn');  // a touch unlocks the sound
  await g.tap('pauseNoClick');
  const before = await g.result();
  const setVisibility = (hidden) => g.page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setVisibility(true);
  await sleep(300);
  const hidden = await g.page.evaluate(() => ({ log: window.twistrelResult.log.slice(-30), syncs: window.twistrelResult.storageSyncs,
                                               audio: Module.SDL2.audioContext.state }));
  assert(hidden.log.some((l) => l.includes('app: paused')), 'the game did not pause');
  assert(hidden.syncs > before.storageSyncs, 'the storage was not copied out');
  assert(hidden.audio === 'suspended', `sound while hidden: ${hidden.audio}`);
  await setVisibility(false);
  await sleep(300);
  const shown = await g.page.evaluate(() => ({ log: window.twistrelResult.log.slice(-30), audio: Module.SDL2.audioContext.state }));
  assert(shown.log.some((l) => l.includes('app: resumed')), 'the game did not resume');
  assert(shown.audio === 'running', `sound when shown again: ${shown.audio}`);
  await g.expect('player alive');
  await context.close();
});

await check('network: the promotion comes from the server in the address; bad ones fail as on the desktop', async () => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context, `${base}?promo-url=${encodeURIComponent(promo.url + 'Apps.xml')}&ads=none`, 'promo');
  await g.waitUntil('visible _menuadd', 15);
  await g.shot('12-promotion.png');
  await g.tap('_closemenuadbutton');
  await g.waitUntil('scene Menu', 5);
  await g.page.close();
  const cases = [
    { url: 'ftp://127.0.0.1/Apps.xml', says: 'not an http or https address' },
    { url: promo.url + 'big.xml', says: 'larger than' },
    { url: promo.url + 'slow.xml', says: 'timed out' },
  ];
  for (const c of cases) {
    const bad = await Game.open(context, `${base}?promo-url=${encodeURIComponent(c.url)}&ads=none`, 'bad promo');
    await bad.waitUntil('scene Menu', 20);
    const log = (await bad.result()).log.join('\n');
    assert(log.includes(c.says) || (c.says.startsWith('not an') && log.includes('refused')),
           `${c.url}: no "${c.says}" in the log`);
    await bad.page.close();
  }
  await context.close();
});

// The scripted player in the page: each kind of match from a fresh install, through the menu and
// back, ends as the same script ends on the desktop.
for (const { kind } of kinds) {
  await check(`script: ${kind} through the menu ends as on the desktop`, async () => {
    const context = await browser.createBrowserContext();
    const g = await Game.open(context, `${base}?script=menu_match-${kind}.txt&seed=11&ads=none&scene=Launch&headless`, kind);
    await g.page.waitForFunction(() => window.twistrelResult.done, { timeout: 120000, polling: 250 });
    const r = await g.result();
    const desktop = JSON.parse(fs.readFileSync(path.join(opts.desktop, `script-${kind}.json`), 'utf8'));
    assert(r.exitCode === 0, `exit code ${r.exitCode}: ${r.message || r.error}`);
    assert(r.report, 'no report');
    compareState(r.report, desktop, kind);
    await context.close();
  });
}

// Seed 42, 10 000 frames with the autopilot: the state hash of each kind is the desktop's.
for (const { kind } of kinds) {
  await check(`hash: seed 42, 10 000 frames of ${kind} end in the desktop's state`, async () => {
    const context = await browser.createBrowserContext();
    const g = await Game.open(context, `${base}?headless&frames=10000&seed=42&mode=${kind}&autopilot`, kind);
    await g.page.waitForFunction(() => window.twistrelResult.done, { timeout: 120000, polling: 250 });
    const r = await g.result();
    const desktop = JSON.parse(fs.readFileSync(path.join(opts.desktop, `hash-${kind}.json`), 'utf8'));
    assert(r.exitCode === 0, `exit code ${r.exitCode}: ${r.message || r.error}`);
    compareState(r.report, desktop, kind);
    console.log(`test-web:   ${kind}: stateHash ${r.report.stateHash} in both`);
    await context.close();
  });
}

// Last: the offline copy serves the whole game with the server stopped.
await check('offline: the service worker serves the site with the server stopped', async () => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context, `${base}?ads=none`, 'offline');
  await g.waitUntil('scene Menu', 30);
  await g.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 100));
    return registration.active.state;
  });
  await server.stop();
  const refused = await fetch(base).then(() => false, () => true);
  assert(refused, 'the server still answers');
  await g.page.reload();
  await g.waitUntil('scene Menu', 30);
  await g.waitUntil('visible startPage', 10);
  await g.shot('13-offline.png');
  const r = await g.result();
  assert(r.firstFrameMs !== null, 'no frame drawn');
  await context.close();
});

await browser.close();
await promo.stop();
await server.stop();
const passed = results.filter((r) => r.ok).length, failed = results.length - passed;
console.log(`test-web: screenshots in ${opts.shots}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && results.length > 0 ? 0 : 1);

// ---- helpers ----------------------------------------------------------------------------------------

// What a report says of the match must be the same; what it measures of the machine differs.
function compareState(web, desktop, kind) {
  const measured = new Set(['realSeconds', 'framesPerRealSecond', 'framesOverOneSixtiethSecond', 'frameCpuMs', 'frameWallMs',
    'frameCpuMsAfterWarmup', 'frameWallMsAfterWarmup', 'allocationsAfterWarmup', 'allocationsPerFrameAfterWarmup',
    'framesWithAllocationsAfterWarmup', 'maxAllocationsInAFrameAfterWarmup', 'draw']);
  assert(web.stateHash && web.stateHash === desktop.stateHash,
         `${kind}: stateHash ${web.stateHash} in the browser, ${desktop.stateHash} on the desktop`);
  for (const key of Object.keys(desktop)) {
    if (measured.has(key)) continue;
    assert(JSON.stringify(web[key]) === JSON.stringify(desktop[key]),
           `${kind}: ${key} is ${JSON.stringify(web[key])} in the browser, ${JSON.stringify(desktop[key])} on the desktop`);
  }
}

// The promotion server of the network check, on another origin than the page: the sample
// document and pictures (with the header a page of another origin needs), a document larger than
// the game takes, and one that never comes.
async function promoServer(dir) {
  const sockets = new Set();
  const srv = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.slice(1);
    const headers = { 'Access-Control-Allow-Origin': '*' };
    if (name === 'slow.xml') return;  // answers nothing; the game gives up
    if (name === 'big.xml') {  // sent in chunks with no length ahead: the cap holds as it streams
      res.writeHead(200, { ...headers, 'Content-Type': 'application/xml' });
      const chunk = Buffer.alloc(64 << 10, 0x20);
      let left = 48;
      const more = () => {
        while (left > 0) {
          left--;
          if (!res.write(chunk)) return res.once('drain', more);
        }
        res.end();
      };
      return more();
    }
    if (!/^[A-Za-z0-9_-]+\.(xml|png)$/.test(name) || !fs.existsSync(path.join(dir, name))) {
      res.writeHead(404, headers);
      return res.end();
    }
    res.writeHead(200, { ...headers, 'Content-Type': name.endsWith('.png') ? 'image/png' : 'application/xml' });
    res.end(fs.readFileSync(path.join(dir, name)));
  });
  srv.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${srv.address().port}/`,
    stop: () => new Promise((r) => {
      for (const s of sockets) s.destroy();
      srv.close(r);
    }),
  };
}
