// The web build's figures (scripts/bench --web), in Debian's Chromium headless as a phone:
//   web_frame_ms_p99     an endless match with the autopilot, 2 400 drawn frames: the 99th
//                        percentile of a frame's time after the warm-up (the run's report, as
//                        the desktop's figures measure it: the engine's frame, drawing issued)
//   web_frame_interval_ms_p99  the same run: how far apart the browser's animation frames came
//                        (the frame and what the browser did with it, compositing and WebGL)
//   web_first_frame_ms   from the start of the page's load to the end of the first drawn frame,
//                        served from 127.0.0.1 to a browser that has never seen the site (best of 3)
//   web_download_bytes   what the page loads, as it comes over the wire (gzip where it helps)
//
//   node bench-web.mjs --site DIR
import { Game, launchPhoneBrowser, phone, sleep, startServer } from './browser.mjs';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!opts.site) {
  console.error('bench-web: --site is needed');
  process.exit(2);
}
const server = await startServer({ root: opts.site });
const browser = await launchPhoneBrowser();

// First frames and downloads: fresh profiles, no offline copy to serve from.
let firstFrame = Infinity, download = null;
for (let i = 0; i < 3; i++) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const urls = new Map(), sizes = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => sizes.set(e.requestId, e.encodedDataLength));
  await page.emulate(phone);
  await page.goto(`${server.url}?ads=none&no-offline`);
  await page.waitForFunction(() => window.twistrelResult.firstFrameMs !== null || window.twistrelResult.done,
                             { timeout: 60000, polling: 50 });
  const r = await page.evaluate(() => window.twistrelResult);
  if (r.firstFrameMs === null) throw new Error(`no frame: ${r.error || r.message}`);
  firstFrame = Math.min(firstFrame, r.firstFrameMs);
  await sleep(1000);  // anything the first frames asked for
  if (!download) {
    download = { total: 0, files: [] };
    for (const [id, bytes] of sizes) {
      download.total += bytes;
      download.files.push([new URL(urls.get(id)).pathname, bytes]);
    }
  }
  await context.close();
}

// Frame times of a drawn match.
const context = await browser.createBrowserContext();
const game = await Game.open(context, `${server.url}?mode=endless&autopilot&frames=2400&seed=42&ads=none&no-offline`, 'frames');
// Beside the engine's own frame time, how far apart the browser's animation frames came: that
// also holds what the browser did with the frame (compositing, the WebGL work).
await game.page.evaluate(() => {
  window.benchIntervals = [];
  let last = null;
  const tick = (t) => {
    if (last !== null) window.benchIntervals.push(t - last);
    last = t;
    if (!window.twistrelResult.done) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
await game.page.waitForFunction(() => window.twistrelResult.done, { timeout: 240000, polling: 500 });
const run = await game.result();
const intervals = (await game.page.evaluate(() => window.benchIntervals)).slice(600).sort((a, b) => a - b);
const at = (q) => (intervals.length ? intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * q))] : NaN);
const intervalP50 = at(0.5), intervalP99 = at(0.99);
if (run.exitCode !== 0 || !run.report) throw new Error(`the match run failed: ${run.exitCode} ${run.message || run.error}`);
const frames = run.report.frameWallMsAfterWarmup;
await context.close();
await browser.close();
await server.stop();

console.log(`bench-web: draw path ${run.report.draw.path} on '${run.report.draw.renderer}', quality ${run.report.draw.quality}, ` +
            `${run.report.framesAfterWarmup} frames after warm-up: mean ${frames.mean} ms, p50 ${frames.p50} ms, ` +
            `p99 ${frames.p99} ms, max ${frames.max} ms`);
for (const [file, bytes] of download.files.sort((a, b) => b[1] - a[1])) console.log(`bench-web: loads ${file} ${bytes} bytes`);
console.log(`bench-web: the browser's animation frames, after the first 600: p50 ${intervalP50.toFixed(2)} ms, ` +
            `p99 ${intervalP99.toFixed(2)} ms apart`);
console.log(`figure web_frame_ms_p99 ${frames.p99.toFixed(2)}`);
console.log(`figure web_frame_interval_ms_p99 ${intervalP99.toFixed(2)}`);
console.log(`figure web_first_frame_ms ${firstFrame.toFixed(0)}`);
console.log(`figure web_download_bytes ${download.total}`);
