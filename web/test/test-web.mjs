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

import { Game, launchPhoneBrowser, phone, sleep, startServer } from './browser.mjs';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['site', 'scripts', 'desktop', 'promo', 'shots']) {
  if (!opts[need]) {
    console.error(`test-web: --${need} is needed`);
    process.exit(2);
  }
}
fs.mkdirSync(opts.shots, { recursive: true });
Game.shots = opts.shots;
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => process.exit(1));  // the servers go with it
const kinds = [
  { kind: 'endless', button: 'playAIBtn' },
  { kind: 'online', button: 'playOnlineBtn' },
  { kind: 'challenge', button: 'playChallengeBtn' },
  { kind: 'battle', button: 'playBattleBtn' },
];

// ---- the checks -----------------------------------------------------------------------------------
const results = [];
// Runs one check; the pages it opened are closed after it, but for those it keeps (`keep`).
async function check(name, fn) {
  if (opts.only && !new RegExp(opts.only).test(name)) return;
  const began = Date.now();
  const openedBefore = Game.opened.length;
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`test-web: PASS ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`test-web: FAIL ${name} (${((Date.now() - began) / 1000).toFixed(1)} s): ${e.stack || e}`);
  }
  for (const g of Game.opened.slice(openedBefore)) if (!g.keep && !g.page.isClosed()) await g.page.close();
}
const assert = (cond, what) => {
  if (!cond) throw new Error(what);
};

const server = await startServer({ root: opts.site, mounts: [`/scripts=${opts.scripts}`] });
const promo = await promoServer(opts.promo);
const browser = await launchPhoneBrowser();
const base = server.url;

// The first launch by touch, as a player on a phone: help page, name, an endless match (the
// back action and Escape at its start, then steered with the joystick: one finger, then two with
// the booster), pause, Leave, the result page, the menu.
let saved = null;
let firstLaunch = null;  // its page stays open for the reload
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
  // A phone's browser holds the sound until the page is touched; headless Chromium does not, so
  // the context is put where a phone's would be, and the first touch must start it.
  assert(page.audio !== 'none', 'no audio context');
  await g.page.evaluate(() => Module.SDL2.audioContext.suspend());
  await g.shot('01-help.png', 'conquerBtn');

  await g.tap('conquerBtn');
  await g.waitUntil('visible playAIBtn', 3);
  const audio = (await g.result()).audio;
  assert(audio === 'running', `sound after the first touch: ${audio}`);
  await g.shot('02-menu.png', 'playAIBtn');

  // The name field brings up the soft keyboard (the page's hidden input); a person types there.
  await g.tap('nameEntryObj');
  await g.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keyboard', { timeout: 3000 });
  await g.page.keyboard.press('Backspace');
  for (let i = 0; i < 12; i++) await g.page.keyboard.press('Backspace');
  await g.page.keyboard.type('Zoë', { delay: 40 });
  await g.page.keyboard.press('Enter');
  await g.waitUntil('text nameEntryObj Zoë', 3);
  await g.shot('03-name.png', 'playAIBtn');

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

  // The browser's back action and Escape are the back key: the pause question, then "play on".
  // Asked at the start, while no snake is near: the snake goes on unsteered under the question.
  await g.page.goBack();
  await g.waitUntil('visible pausePop', 3);
  await g.shot('07-back.png', 'pauseNoClick');
  await sleep(700);
  await g.page.keyboard.press('Escape');
  await g.waitUntil('hidden pausePop', 3);
  assert(g.page.url().startsWith(base), `the back action left the page: ${g.page.url()}`);

  // 20 s on the joystick: one finger steers where the autopilot advises (toward pellets, clear of
  // other snakes and the edge, as a person would; it leaves the controls to the finger), turning
  // slowly round while there is no advice; for a while a second finger holds the booster as
  // well, and the knob stays with the first finger through the second's press and release.
  const began = Date.now();
  let angle = 0, boosting = false, boostDone = false, advised = 0, steps = 0;
  let stick = await g.page.evaluate(() => window.twistrelProbe.joystick(1, 0));
  assert(stick, 'no joystick on screen');
  const centre = stick.press;
  const knobOff = async () => {
    const k = await g.page.evaluate(() => window.twistrelProbe.where('Knob'));
    return k ? Math.hypot(k.x - centre.x, k.y - centre.y) : -1;
  };
  await g.press(0, stick.press);
  while (Date.now() - began < 20000) {
    if (!(await g.check('player alive')).holds) break;
    angle += 0.05;
    const step = await g.page.evaluate((a) => {
      const advice = window.twistrelProbe.advice();
      const [x, z] = advice ? [advice.x, advice.z] : [Math.cos(a), Math.sin(a)];
      return { advised: !!advice, stick: window.twistrelProbe.joystick(x, z) };
    }, angle);
    steps++;
    if (step.advised) advised++;
    stick = step.stick;
    if (stick) await g.move(0, stick.hold);
    const t = Date.now() - began;
    if (!boosting && !boostDone && t > 6000) {
      await g.press(1, await g.aim('BoosterBtn'));
      boosting = true;
      await sleep(150);
      assert((await knobOff()) > 10, 'the knob let go when a second finger pressed the booster');
    } else if (boosting && t > 8500) {
      await g.lift(1);
      boosting = false;
      boostDone = true;
      await sleep(150);
      assert((await knobOff()) > 10, 'the knob let go when the booster\'s finger lifted');
      await g.shot('05-two-fingers.png');
    }
    await sleep(50);
  }
  if (boosting) await g.lift(1);
  await g.lift(0);
  await g.expect('player alive');
  assert(advised > steps / 2, `the finger had advice in ${advised} of ${steps} moves`);
  assert(boostDone, 'the booster was not held with the second finger');
  await sleep(150);
  assert((await knobOff()) < 2, 'the knob did not come back when the finger lifted');
  await g.shot('06-steered.png');

  await g.tap('pauseBtn');
  await g.waitUntil('visible pausePop', 3);
  await g.shot('08-pause.png', 'pauseYesClick');
  await g.tap('pauseYesClick');
  await g.waitUntil('visible ResultPage', 5);
  await g.shot('09-result.png', 'homeBtn');
  await g.tap('homeBtn');
  await g.waitUntil('scene Menu', 10);
  await g.waitUntil('visible playAIBtn', 5);
  await g.waitUntil('menu shows saved', 5);
  await g.shot('10-menu.png', 'playAIBtn');
  saved = { coins: await g.text('coinsTxt'), best: await g.text('bestScore') };
  assert(g.errors.length === 0, g.errors.join('; '));
  // Every fallback font packed (cut to what it draws) opened and drew its sample.
  const fontTrouble = (await g.result()).log.filter((l) => l.includes('font: '));
  assert(fontTrouble.length === 0, fontTrouble.join('; '));
  await g.page.evaluate(() => window.twistrelStorageIdle());
  g.keep = true;  // the reload and the second tab go on with it
  firstLaunch = g;
});

await check('storage: a reload keeps the name, the coins and the best size', async () => {
  const g = firstLaunch;
  assert(g, 'needs the first launch');
  await g.page.reload();
  await g.waitUntil('scene Menu', 30);
  await g.waitUntil('visible playAIBtn', 5);
  await g.expect('hidden startPage');  // the help page was the first launch's
  await g.expect('pref myName Zoë');
  await g.expect('text nameEntryObj Zoë');
  await g.expect(`text coinsTxt ${saved.coins}`);
  await g.expect(`text bestScore ${saved.best}`);
  await g.shot('11-reloaded.png', 'playAIBtn');
});

// A second tab of the game plays from the saved progress and does not write over it.
await check('storage: a second tab reads the progress and leaves it to the first', async () => {
  const first = firstLaunch;
  assert(first, 'needs the first launch');
  const second = await Game.open(profile, `${base}?ads=none`, 'second tab');
  await second.waitUntil('visible playAIBtn', 30);
  const r = await second.result();
  assert(r.storageWriter === false, 'the second tab writes the progress too');
  await second.expect(`text coinsTxt ${saved.coins}`);
  // A new name, kept as a match starts: in this tab only.
  await second.tap('nameEntryObj');
  await second.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keyboard');
  await second.page.keyboard.type('X', { delay: 40 });
  await second.page.keyboard.press('Enter');
  await second.tap('playAIBtn');
  await second.waitUntil('scene GameScene', 10);
  await second.waitUntil('pref myName ZoëX', 5);
  await second.page.close();
  await first.page.close();  // and with it the lock on the progress
  firstLaunch = null;
  const third = await Game.open(profile, `${base}?ads=none`, 'third tab');
  await third.waitUntil('visible playAIBtn', 30);
  assert((await third.result()).storageWriter === true, 'the only tab does not write the progress');
  await third.expect('pref myName Zoë');
  await third.page.close();
});

await check('storage: a tab closed right after the result page keeps its coins', async () => {
  // The autopilot plays a few seconds, so that the match pays some coins.
  const g = await Game.open(profile, `${base}?mode=endless&seed=9&ads=none&autopilot`, 'closed tab');
  await g.waitUntil('match endless', 30);
  await g.waitUntil('hidden loadingImg', 5);
  const before = await g.prefNumber('STORECOINS');
  await sleep(8000);
  await g.tap('pauseBtn');
  await g.tap('pauseYesClick');
  await g.waitUntil('visible ResultPage', 5);
  const coins = await g.prefNumber('STORECOINS');
  await g.page.close({ runBeforeUnload: false });  // at once: no waiting for anything
  assert(coins > before, `the match paid nothing (${before} coins before, ${coins} after)`);
  const again = await Game.open(profile, `${base}?ads=none`, 'after closing');
  await again.waitUntil('visible playAIBtn', 30);
  await again.expect(`pref STORECOINS ${coins}`);
  await again.expect(`text coinsTxt ${coins}`);
  await again.page.close();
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
  const state = () => g.page.evaluate(() => ({ log: window.twistrelResult.log.slice(-30), syncs: window.twistrelResult.storageSyncs,
                                               audio: Module.SDL2.audioContext.state }));
  let hidden = await state();
  for (let i = 0; i < 30 && hidden.syncs <= before.storageSyncs; i++) {
    await sleep(100);
    hidden = await state();
  }
  assert(hidden.log.some((l) => l.includes('app: paused')), 'the game did not pause');
  assert(hidden.syncs > before.storageSyncs, `the storage was not copied out (${before.storageSyncs} copies before, ${hidden.syncs} after)`);
  assert(hidden.audio === 'suspended', `sound while hidden: ${hidden.audio}`);
  await setVisibility(false);
  await sleep(300);
  const shown = await g.page.evaluate(() => ({ log: window.twistrelResult.log.slice(-30), audio: Module.SDL2.audioContext.state }));
  assert(shown.log.some((l) => l.includes('app: resumed')), 'the game did not resume');
  assert(shown.audio === 'running', `sound when shown again: ${shown.audio}`);
  await g.expect('player alive');
  // Held upright, the page asks to turn the phone; sideways again, the game shows.
  const turn = () => g.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  await g.page.setViewport({ ...phone.viewport, width: 412, height: 915, isLandscape: false });
  assert((await turn()) === 'flex', 'no notice to turn the phone in portrait');
  await g.shot('14-portrait.png');
  await g.page.setViewport(phone.viewport);
  assert((await turn()) === 'none', 'the notice stays in landscape');
  await context.close();
});

await check('network: the promotion comes from the server in the address; bad ones fail as on the desktop', async () => {
  const context = await browser.createBrowserContext();
  const g = await Game.open(context, `${base}?promo-url=${encodeURIComponent(promo.url + 'Apps.xml')}&ads=none`, 'promo');
  await g.waitUntil('visible _menuadd', 15);
  await g.shot('12-promotion.png');
  await g.waitUntil('visible _closemenuadbutton', 8);  // after 5 s
  await g.tap('_closemenuadbutton');
  await g.waitUntil('scene Menu', 5);
  await g.page.close();
  // Only http and https: an address of another kind is refused on the command line, as on the
  // desktop, and a picture named by one is never asked for.
  const ftp = await Game.open(context, `${base}?promo-url=${encodeURIComponent('ftp://127.0.0.1/Apps.xml')}`, 'ftp');
  await ftp.page.waitForFunction(() => window.twistrelResult.done, { timeout: 20000 });
  const refused = await ftp.result();
  assert(refused.exitCode === 2 && /http:\/\/ or https:\/\//.test(refused.message),
         `an ftp address: exit code ${refused.exitCode}, "${refused.message}"`);
  await ftp.page.close();
  const cases = [
    { url: promo.url + 'ftp-picture.xml', says: /http: refused ftp:\/\// },
    { url: promo.url + 'big.xml', says: /larger than 262144 bytes/ },  // the document's cap
    { url: promo.url + 'slow.xml', says: /timed out/ },
  ];
  for (const c of cases) {
    const bad = await Game.open(context, `${base}?promo-url=${encodeURIComponent(c.url)}&ads=none`, 'bad promo');
    await bad.waitUntil('scene Menu', 20);
    const log = (await bad.result()).log.join('\n');
    assert(c.says.test(log), `${c.url}: nothing like ${c.says} in the log`);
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

// The recorded sessions of the suite's corpus, replayed in the page: every checkpoint matches,
// as many as the desktop build checks in as many frames.
for (const file of fs.readdirSync(opts.scripts).filter((f) => f.endsWith('.twreplay')).sort()) {
  await check(`replay: ${file} matches at every checkpoint as on the desktop`, async () => {
    // What the run says of itself: its "twistrel: ..." lines, the verdict among them.
    const said = (lines) => lines.filter((l) => l.startsWith('twistrel: '));
    const desktopLog = fs.readFileSync(path.join(opts.desktop, `replay-${file.replace(/\.twreplay$/, '')}.log`), 'utf8');
    const desktop = said(desktopLog.split('\n'));
    assert(desktop.some((l) => l.includes('replay: every checkpoint matches')), `the desktop's replay: ${desktop.join(' / ')}`);
    const context = await browser.createBrowserContext();
    const g = await Game.open(context, `${base}?replay=${file}&headless`, file);
    await g.page.waitForFunction(() => window.twistrelResult.done, { timeout: 120000, polling: 250 });
    const r = await g.result();
    const web = said(r.messages);
    assert(r.exitCode === 0, `exit code ${r.exitCode}: ${web.join(' / ') || r.error}`);
    assert(JSON.stringify(web) === JSON.stringify(desktop),
           `the browser says "${web.join(' / ')}", the desktop "${desktop.join(' / ')}"`);
    console.log(`test-web:   ${file}: ${web.find((l) => l.includes('checkpoint')).replace(/^twistrel: replay: /, '')}`);
    await context.close();
  });
}

// Last: the offline copy serves the whole game with the server stopped.
await check('offline: the service worker serves the site with the server stopped', async () => {
  // The browser's own profile (the other checks use private ones, where nothing installs).
  const g = await Game.open(browser.defaultBrowserContext(), `${base}?ads=none`, 'offline');
  await g.waitUntil('scene Menu', 30);
  // Installable: the browser finds the manifest, its icons and the worker good enough.
  const manifest = await g.cdp.send('Page.getAppManifest');
  assert(manifest.errors.length === 0, `manifest: ${JSON.stringify(manifest.errors)}`);
  await g.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 100));
    return registration.active.state;
  });
  const { installabilityErrors } = await g.cdp.send('Page.getInstallabilityErrors');
  assert(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
  await server.stop();
  const refused = await fetch(base).then(() => false, () => true);
  assert(refused, 'the server still answers');
  // Every file of the game comes from the worker's copy.
  const served = new Map();
  g.page.on('response', (r) => served.set(new URL(r.url()).pathname, r.fromServiceWorker()));
  await g.page.reload();
  await g.waitUntil('scene Menu', 30);
  for (const file of ['/', '/page.js', '/twistrel.js', '/twistrel.wasm', '/twistrel.data'])
    assert(served.get(file) === true, `${file}: ${served.has(file) ? 'not from the service worker' : 'not loaded'}`);
  await g.shot('15-offline.png', 'playAIBtn');
  const r = await g.result();
  assert(r.firstFrameMs !== null, 'no frame drawn');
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
    if (name === 'ftp-picture.xml') {  // the sample with its panel's picture on an ftp server
      const doc = fs.readFileSync(path.join(dir, 'Apps.xml'), 'utf8').replace(/<picture>[^<]*</, '<picture>ftp://127.0.0.1/promo.png<');
      res.writeHead(200, { ...headers, 'Content-Type': 'application/xml' });
      return res.end(doc);
    }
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
