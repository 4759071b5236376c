// How a long flight's report weighs and opens: flies the default launch for
// four simulated hours with a trace row every second, writes its report, and
// opens it in headless Chromium five times, timing from navigation until the
// page is built and its plots painted.
//   node bench/report_page.mjs [BUILD_DIR]      (default: build)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumMissing, launch, openOffline } from '../web/test/browser.mjs';

// CPU seconds used so far by the processes below this one (the browser's):
// what opening the page costs, whatever else keeps the machine busy.
function browserCpu() {
  const tick = 100;  // clock ticks per second on Linux
  const parent = new Map(), cpu = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, f[1]);
      cpu.set(pid, (Number(f[11]) + Number(f[12])) / tick);
    } catch { /* gone meanwhile */ }
  }
  const mine = String(process.pid);
  const below = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === mine) return true;
    return false;
  };
  let total = 0;
  for (const [pid, t] of cpu) if (below(pid)) total += t;
  return total;
}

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
  const cpu0 = browserCpu();
  const view = await openOffline(chrome.context, page, async (p) => {
    cdp = await chrome.context.newCDPSession(p);
    await cdp.send('Performance.enable');
  });
  // Until the frame after the page is built: the plots are painted then.
  const { wall, parts } = await view.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok({
    wall: performance.now(),
    parts: Object.fromEntries(performance.getEntriesByType('measure').map((m) => [m.name, m.startTime + m.duration])),
  }))));
  const cpu = browserCpu() - cpu0;
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  runs.push({ cpu, wall: wall / 1000, data: parts.data / 1000, built: parts.map / 1000, busy: m.TaskDuration, script: m.ScriptDuration, layout: m.LayoutDuration });
  await view.page.close();
}
await chrome.close();
fs.rmSync(dir, { recursive: true, force: true });
const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[2];
console.log(`opened and plotted (median of 5): ${median('wall').toFixed(2)} s from navigation to the painted page`
  + ` (data read at ${median('data').toFixed(2)} s, plots and map built at ${median('built').toFixed(2)} s);`
  + ` main thread busy ${median('busy').toFixed(2)} s (script ${median('script').toFixed(2)} s, layout ${median('layout').toFixed(2)} s);`
  + ` the browser's processes used ${median('cpu').toFixed(2)} s of CPU`);
console.log(`load average now: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
