// The report of the default launch in a real browser: it opens with no
// network, and its header, event table, plots and map show the flight's own
// numbers. Skips (exit 77) when Chromium is not installed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromiumMissing, launch, openOffline } from './browser.mjs';

const missing = chromiumMissing();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(77);
}

const talvor = process.env.TALVOR;
const work = process.env.REPORT_TEST_DIR || path.resolve('report_test');
const run = path.join(work, 'default');
const page = path.join(work, 'default.html');
let chrome, view, launchReport;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  execFileSync(talvor, ['fly', '--quiet', '--clock', '1700000000', '--out', run, '--report', page], { stdio: 'pipe' });
  launchReport = Object.fromEntries(
    fs.readFileSync(path.join(run, 'Talvor_C', 'launchreport.txt'), 'latin1').split('\n')
      .filter((l) => l.includes(' = ')).map((l) => l.split(' = ').map((s) => s.trim())));
  chrome = await launch();
  view = await openOffline(chrome.context, page);
});

after(async () => {
  if (view) await view.page.screenshot({ path: path.join(work, 'default.png'), fullPage: true });
  if (chrome) await chrome.close();
});

test('the ascent card says where the engines\' velocity went, and it adds up', async () => {
  const rows = Object.fromEntries(await view.page.$$eval('#ascent tr', (trs) => trs.map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent])));
  const ms = (k) => Number(rows[k].replace(/[^0-9.]/g, ''));
  for (const k of ['gravity loss', 'drag loss', 'steering loss']) assert.ok(ms(k) > 10, `${k}: ${rows[k]}`);
  const left = ms('ideal velocity') - ms('gravity loss') - ms('drag loss') - ms('steering loss');
  assert.ok(Math.abs(left - ms('velocity gained')) <= 3, `${left} against ${rows['velocity gained']}`);
  assert.match(rows['max-q'], /kPa/);
});

test('two runs compared: one table of key figures with differences, and the flights overlaid', async () => {
  const disp = path.join(work, 'thrust.toml');
  fs.writeFileSync(disp, '[dispersions]\n"thrust.stage1" = { uniform = [5, 5] }\n');
  const second = path.join(work, 'dispersed'), comparison = path.join(work, 'compare.html');
  execFileSync(talvor, ['fly', '--quiet', '--clock', '1700000000', '--out', second, '--trace', path.join(second, 'trace.csv'),
    '--dispersions', disp, '--seed', '1'], { stdio: 'pipe' });
  execFileSync(talvor, ['report', '--compare', run, second, '-o', comparison], { stdio: 'pipe' });
  const cmp = await openOffline(chrome.context, comparison);
  try {
    assert.deepEqual(cmp.errors, []);
    const rows = Object.fromEntries(await cmp.page.$$eval('#figures tbody tr',
      (trs) => trs.map((tr) => [tr.cells[0].firstChild.textContent, [...tr.cells].slice(1).map((c) => c.textContent)])));
    assert.equal(rows['draw thrust.stage1'][1], '5.000');
    // More thrust reaches max-q sooner; the difference is the second run's less the first's.
    const [first, other] = rows['max-q at'];
    const diff = Number(other.match(/\(([+−])([0-9.]+)\)/).slice(1).join('').replace('−', '-'));
    assert.ok(Math.abs(Number(other.split(' ')[0]) - Number(first) - diff) <= 0.1 + 1e-9, `${first} / ${other}`);
    assert.ok(diff < 0, `max-q at ${other}`);
    const plots = await cmp.page.$$eval('.plot', (ps) => ps.map((p) => p.querySelectorAll('.u-series').length));
    assert.equal(plots.length, 11);
    for (const n of plots) assert.equal(n, 3, 'time and one line per run');
    await cmp.page.screenshot({ path: path.join(work, 'compare.png'), fullPage: true });
  } finally {
    await cmp.page.close();
  }
});

test('opens from the file alone, with no error', () => {
  assert.deepEqual(view.requests, []);
  assert.deepEqual(view.errors, []);
  assert.ok(fs.statSync(page).size < 5e6);
});

test('the header gives the launch and its outcome from the launch report', async () => {
  const km = (m) => (Number(m) / 1000).toFixed(1);
  const outcome = await view.page.textContent('#outcome');
  assert.match(outcome, /Orbit reached/);
  assert.ok(outcome.includes(`${km(launchReport['Current Apogee [m]'])} × ${km(launchReport['Current Perigee [m]'])} km`), outcome);
  const facts = await view.page.textContent('.facts');
  for (const text of ['default.scn', 'Talvor_C', '3.2 t', '250.0 × 250.0 km, 51.60°'])
    assert.ok(facts.includes(text), `${text} in ${facts}`);
});

test('the event table lists the flight in order with its mission times', async () => {
  const rows = await view.page.$$eval('#timeline tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const labels = rows.map((r) => r[2]);
  const order = ['Lift-off', 'Max-q', 'Fairing separation', 'Stage separation', 'Engine cut-off'];
  assert.deepEqual(labels.filter((l) => order.includes(l)), order);
  const at = (label) => rows.find((r) => r[2] === label);
  assert.equal(at('Lift-off')[0], 'T+00:00.0');
  const met = Number(launchReport['MET [s]']);
  const mm = String(Math.floor(met / 60)).padStart(2, '0');
  assert.equal(at('Engine cut-off')[0], `T+${mm}:${(met % 60).toFixed(1).padStart(4, '0')}`);
  assert.match(at('Fairing separation')[3], /Tfairing1_1, Tfairing1_2/);
});

test('every plot is drawn, and the altitude plot reads the trace under the cursor', async () => {
  const titles = await view.page.$$eval('.plot-card h3', (hs) => hs.map((h) => h.textContent));
  assert.deepEqual(titles, ['Altitude [km]', 'Speed [m/s]', 'Dynamic pressure and Mach [kPa]', 'Pitch and heading [deg]',
    'Main throttle [%]', 'Acceleration felt on board [g]', 'Mass [t]', 'Ascent losses from lift-off [m/s]',
    'Angle of attack and q·α [deg]', 'Orbit: apoapsis and periapsis [km]']);
  // Each plot has lines on it: many pixels that are not the background.
  const inked = await view.page.$$eval('.plot canvas', (cs) => cs.map((c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i] > 0) ++n;
    return n;
  }));
  assert.equal(inked.length, 10);
  for (const n of inked) assert.ok(n > 2000, `a plot with ${n} drawn pixels`);
  // At the right end the altitude is the orbit's.
  const over = await view.page.$('#plot-altitude .u-over');
  const box = await over.boundingBox();
  await view.page.mouse.move(box.x + box.width - 1, box.y + box.height / 2);
  const value = await view.page.textContent('#plot-altitude .u-series:nth-child(2) .u-value');
  assert.ok(Math.abs(Number(value) - 250) < 1, `altitude at the end ${value} km`);
});

test('the map has coastlines, the ground track and where the spent parts come down', async () => {
  const land = await view.page.getAttribute('.map path.land', 'd');
  assert.ok(land.length > 10000);
  const track = await view.page.getAttribute('.map path.track', 'd');
  assert.ok(track && track.length > 100);
  const marks = await view.page.$$eval('.map .mark title', (ts) => ts.map((t) => t.textContent));
  assert.ok(marks.some((m) => m.startsWith('launch site: 36.67° N, 15.10° E')), marks.join('; '));
  for (const part of ['Ts1', 'Tfairing1_1', 'Tfairing1_2'])
    assert.ok(marks.some((m) => m.startsWith(`${part} comes down`)), `${part} in ${marks.join('; ')}`);
});
