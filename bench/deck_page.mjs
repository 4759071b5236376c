// The flight deck over a long run: `talvor deck` flies the default launch as
// fast as it can for ten minutes of wall time with its page open in headless
// Chromium at 1366 x 768, then reports the server's resident memory, the
// page's JS heap after a collection, how many samples each plot holds, and
// the page's frames per second at 1x, 100x and Max.
//   node bench/deck_page.mjs [BUILD_DIR] [MINUTES_AT_MAX]      (default: build 10)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumMissing, launch } from '../web/test/browser.mjs';

const build = path.resolve(process.argv[2] || 'build');
const minutes = Number(process.argv[3] || 10);
const missing = chromiumMissing();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(0);
}
const runDir = fs.mkdtempSync(path.join(os.tmpdir(), 'deck-bench-'));
const proc = spawn(path.join(build, 'bin', 'talvor'),
  ['deck', 'default', '--speed', '1', '--out', runDir, '--clock', '1700000000'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let out = '';
  proc.stdout.on('data', (d) => { out += d; const m = out.match(/http:\/\/\S+\//); if (m) resolve(m[0]); });
  proc.on('exit', (code) => reject(new Error(`talvor deck ended (${code})`)));
});
const serverRss = () => Number(fs.readFileSync(`/proc/${proc.pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]) / 1024;

const chrome = await launch({ viewport: { width: 1366, height: 768 }, offline: false });
try {
  const page = await chrome.context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.deck?.state, null, { timeout: 60000 });
  const cdp = await page.context().newCDPSession(page);
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize / 2 ** 20;
  };
  const speed = (s) => page.evaluate((sp) => document.querySelector(`#time-controls button[data-speed="${sp}"]`).click(), s);
  // Display frames the page managed in a few seconds of wall time.
  const fps = (seconds) => page.evaluate((ms) => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => { n += 1; if (performance.now() - t0 < ms) requestAnimationFrame(tick); else resolve(n / (ms / 1000)); };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const rows = [];
  for (const s of ['1', '100', 'max']) {
    await speed(s);
    await page.waitForTimeout(2000);
    rows.push(`  page at ${s.padEnd(3)}: ${(await fps(8)).toFixed(1)} frames/s`);
  }
  console.log(`start: server ${serverRss().toFixed(1)} MB resident, page heap ${(await heap()).toFixed(1)} MB`);
  await speed('max');
  for (let m = 1; m <= minutes; m += 1) {
    await page.waitForTimeout(60000);
    const s = await page.evaluate(() => ({ t: window.deck.state.t, points: window.deck.points(window.deck.state.focus) }));
    console.log(`${m} min at Max: simulated ${s.t.toFixed(0)} s, server ${serverRss().toFixed(1)} MB, plot points ${s.points}`);
  }
  const t = await page.evaluate(() => window.deck.state.t);
  console.log(`after ${minutes} min at Max (simulated ${t.toFixed(0)} s): server ${serverRss().toFixed(1)} MB resident, ` +
    `page heap after collection ${(await heap()).toFixed(1)} MB, ${await page.evaluate(() => window.deck.skipped)} samples skipped`);
  rows.push(`  page at max after the run: ${(await fps(8)).toFixed(1)} frames/s`);
  console.log(rows.join('\n'));
} finally {
  await chrome.close();
  proc.kill('SIGINT');
  await new Promise((r) => proc.on('exit', r));
  fs.rmSync(runDir, { recursive: true, force: true });
}
