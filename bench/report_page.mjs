// How a long flight's report weighs and opens: flies the default launch for
// four simulated hours with a trace row every second, writes its report, and
// opens it in headless Chromium five times, timing from navigation until the
// page is built and its plots painted.
//   node bench/report_page.mjs [BUILD_DIR]      (default: build)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumMissing, launch, openOffline } from '../report/web/test/browser.mjs';

const build = path.resolve(process.argv[2] || 'build');
const missing = chromiumMissing();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(0);
}
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvor-report-bench-'));
const page = path.join(dir, 'report.html');
let t0 = performance.now();
execFileSync(path.join(build, 'bin', 'talvor'),
  ['fly', '--quiet', '--clock', '1700000000', '--for', '14400', '--out', path.join(dir, 'run'), '--report', page], { stdio: 'pipe' });
const flown = (performance.now() - t0) / 1000;
const rows = fs.readFileSync(path.join(dir, 'run', 'trace.csv'), 'utf8').split('\n').length - 2;
const mb = fs.statSync(page).size / 1e6;
console.log(`4-hour run: ${rows} trace rows, flown and reported in ${flown.toFixed(1)} s; report ${mb.toFixed(2)} MB`);

const chrome = await launch();
const runs = [];
for (let i = 0; i < 5; ++i) {
  let cdp;
  const view = await openOffline(chrome.context, page, async (p) => {
    cdp = await chrome.context.newCDPSession(p);
    await cdp.send('Performance.enable');
  });
  // Until the frame after the page is built: the plots are painted then.
  const wall = await view.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok(performance.now()))));
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  runs.push({ wall: wall / 1000, busy: m.TaskDuration, script: m.ScriptDuration, layout: m.LayoutDuration });
  await view.page.close();
}
await chrome.close();
fs.rmSync(dir, { recursive: true, force: true });
const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[2];
console.log(`opened and plotted (median of 5): ${median('wall').toFixed(2)} s from navigation to the painted page;`
  + ` main thread busy ${median('busy').toFixed(2)} s (script ${median('script').toFixed(2)} s, layout ${median('layout').toFixed(2)} s)`);
console.log(`load average now: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
