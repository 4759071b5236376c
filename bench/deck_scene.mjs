// The deck's 3D view on the default launch: frames per second of the page in
// headless Chromium (software WebGL) at 1x and 100x, the stream's bytes per
// simulated second (and the 3D view's share of them: looks and per-frame
// scene), and the server's CPU time per simulated second.
//   node bench/deck_scene.mjs [BUILD_DIR]      (default: build)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromiumMissing, launch } from '../web/test/browser.mjs';

const build = process.argv[2] ?? 'build';
const talvor = path.resolve(build, 'bin', 'talvor');
const WINDOW = 20;  // wall seconds measured at each speed
const missing = chromiumMissing();
if (missing) { console.log(`skipped: ${missing}`); process.exit(0); }

const cpuOf = (pid) => {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / 100;
};

function startDeck(runDir) {
  const proc = spawn(talvor, ['deck', 'default', '--speed', 'paused', '--out', runDir, '--clock', '1700000000'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  return new Promise((resolve, reject) => {
    proc.stdout.on('data', (d) => { out += d; const m = out.match(/http:\/\/[^\s]+\//); if (m) resolve({ proc, url: m[0] }); });
    proc.on('exit', (c) => reject(new Error(`talvor deck ended (${c}):\n${out}`)));
  });
}

// Reads the stream as a page would, counting its bytes and the 3D view's share.
function readStream(url) {
  const counts = { total: 0, scene: 0 };
  let buf = '';
  const req = http.get(`${url}api/stream`, (res) => {
    res.setEncoding('utf8');
    res.on('data', (d) => {
      counts.total += Buffer.byteLength(d);
      buf += d;
      let end;
      while ((end = buf.indexOf('\n\n')) >= 0) {
        const msg = buf.slice(0, end + 2);
        buf = buf.slice(end + 2);
        if (msg.includes('event: look')) counts.scene += Buffer.byteLength(msg);
        else if (msg.includes('event: state')) {
          const at = msg.indexOf(',"scene":');
          if (at >= 0) counts.scene += Buffer.byteLength(msg.slice(at));
        }
      }
    });
  });
  return { counts, close: () => req.destroy() };
}

const runDir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvor-scene-bench-'));
const deck = await startDeck(runDir);
const chrome = await launch({ viewport: { width: 1400, height: 900 }, offline: false });
try {
  const page = await chrome.context.newPage();
  await page.goto(deck.url);
  await page.waitForFunction(() => window.deck?.scene?.vessels().length >= 2, null, { timeout: 60000 });
  const stream = readStream(deck.url);
  console.log(`default launch, page ${1400}x${900} in headless Chromium (software WebGL), ${WINDOW} s at each speed:`);
  const click = (s) => page.evaluate((sp) => document.querySelector(`#time-controls button[data-speed="${sp}"]`).click(), s);
  // 1x on the pad, 1x through the contrail (its stream sets come and go, each
  // a delta of the launcher's look), then 100x on to orbit.
  for (const [label, speed, fromMet] of [['1x, pad', '1', null], ['1x, contrail', '1', 88], ['100x', '100', null]]) {
    if (fromMet !== null) {
      await click('10');
      await page.waitForFunction((m) => window.deck.state.flight.met > m, fromMet, { timeout: 120000, polling: 20 });
    }
    await click(speed);
    await page.waitForTimeout(3000);
    const t0 = await page.evaluate(() => window.deck.state.t);
    const cpu0 = cpuOf(deck.proc.pid);
    const b0 = { ...stream.counts };
    const fps = [];
    for (let i = 0; i < WINDOW; i += 1) {
      await page.waitForTimeout(1000);
      fps.push(await page.evaluate(() => window.deck.scene.fps));
    }
    const t1 = await page.evaluate(() => window.deck.state.t);
    const ratio = await page.evaluate(() => window.deck.scene.cost.pixelRatio);
    const sim = t1 - t0;
    const cpu = cpuOf(deck.proc.pid) - cpu0;
    fps.sort((a, b) => a - b);
    const bytes = (stream.counts.total - b0.total) / sim, scene = (stream.counts.scene - b0.scene) / sim;
    console.log(`  ${label.padEnd(12)}: ${fps[Math.floor(fps.length / 2)].toFixed(1)} fps median (min ${fps[0].toFixed(1)}), `
      + `pixel ratio ${ratio.toFixed(1)}, t ${t0.toFixed(0)} -> ${t1.toFixed(0)} s; stream ${bytes.toFixed(0)} bytes per simulated s `
      + `(3D view ${scene.toFixed(0)}, the rest ${(bytes - scene).toFixed(0)}); server CPU ${(1000 * cpu / sim).toFixed(1)} ms per simulated s`);
  }
  stream.close();
} finally {
  await chrome.close();
  deck.proc.kill('SIGINT');
  fs.rmSync(runDir, { recursive: true, force: true });
}
