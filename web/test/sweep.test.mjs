// The summary page of the small sweep in a real browser: it opens with no
// network, its tables give the result's own counts, and its capability map
// tells, under the pointer, what each cell's launches did. Skips (exit 77)
// when Chromium is not installed.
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
const spec = process.env.SWEEP_SPEC;
const work = process.env.SWEEP_TEST_DIR || path.resolve('sweep_page_test');
const result = path.join(work, 'small.csv');
const page = path.join(work, 'small.html');
let chrome, view, rows, campaign, campaignRows;

// The small sweep as a dispersed campaign: a drawn value that moves the
// apogee, and one that moves nothing, after the columns; its parts beside it.
function writeCampaign() {
  const [head, ...lines] = fs.readFileSync(result, 'utf8').trim().split('\n');
  const names = head.split(',');
  const at = names.indexOf('apogee_err_km');
  const out = [`${head},draw.thrust.stage1,draw.wind.speed`];
  lines.forEach((l, i) => {
    const err = Number(l.split(',')[at] || 0);
    out.push(`${l},${(1 + err / 10).toFixed(6)},${(5 + ((i * 7) % 11)).toFixed(1)}`);
  });
  const file = path.join(work, 'campaign.csv');
  fs.writeFileSync(file, `${out.join('\n')}\n`);
  fs.copyFileSync(path.join(work, 'small.parts.csv'), path.join(work, 'campaign.parts.csv'));
  execFileSync(talvor, ['sweep', 'summary', file, '--spec', 'small.toml'], { stdio: 'pipe' });
  return fs.readFileSync(path.join(work, 'campaign.parts.csv'), 'utf8').trim().split('\n').slice(1)
    .map((l) => l.split(','));
}

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  execFileSync(talvor, ['sweep', spec, '--no-progress', '--out', result], { stdio: 'pipe' });
  execFileSync(talvor, ['sweep', 'summary', result, '--out', page], { stdio: 'pipe' });
  const [head, ...lines] = fs.readFileSync(result, 'utf8').trim().split('\n');
  const names = head.split(',');
  rows = lines.map((l) => Object.fromEntries(l.split(',').map((v, i) => [names[i], v])));
  chrome = await launch({ viewport: { width: 1500, height: 1000 } });
  view = await openOffline(chrome.context, page);
  campaignRows = writeCampaign();
  campaign = await openOffline(chrome.context, path.join(work, 'campaign.html'));
});

after(async () => {
  if (view) await view.page.screenshot({ path: path.join(work, 'small.png'), fullPage: true });
  if (campaign) await campaign.page.screenshot({ path: path.join(work, 'campaign.png'), fullPage: true });
  if (chrome) await chrome.close();
});

const count = (pred) => rows.filter(pred).length;

test('opens from the file alone, with no error', () => {
  assert.deepEqual(view.requests, []);
  assert.deepEqual(view.errors, []);
});

test('the outcome table counts the result rows, with the interval the varying draws call for', async () => {
  const table = await view.page.$$eval('#outcomes tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const [head, row, ...rest] = table;
  assert.equal(rest.length, 0, 'one configuration: Talvor-C');
  assert.equal(row[0], 'Talvor_C');
  assert.equal(row[1], String(rows.length));
  for (const outcome of ['reached', 'no-cutoff', 'scrubbed', 'failed'])
    assert.equal(row[head.indexOf(outcome)], String(count((r) => r.outcome === outcome)), outcome);
  const reached = count((r) => r.outcome === 'reached');
  assert.match(row.at(-1), new RegExp(`^${(100 * reached / rows.length).toFixed(1)} % \\[\\d+\\.\\d %, \\d+\\.\\d %\\]$`));
});

test('the causes name what scrubbed and what failed', async () => {
  const causes = await view.page.textContent('#causes');
  const scrub = rows.find((r) => r.outcome === 'scrubbed');
  assert.ok(causes.includes(`scrubbed: ${scrub.hold_reason}`), causes);
  assert.ok(causes.includes('failed: first-stage engine failure, flight terminated'), causes);
});

test('each map cell tells its launches under the pointer', async () => {
  const over = await view.page.$('figure.map[data-config="Talvor_C"] .u-over');
  assert.ok(over, 'a map for Talvor_C');
  const box = await over.boundingBox();
  // Payloads 5 and 45 t, one apogee: cells span -15..65 t across and fill the height.
  for (const [payload, at] of [[5, 0.25], [45, 0.75]]) {
    await view.page.mouse.move(box.x + box.width * at, box.y + box.height / 2);
    const tip = await view.page.textContent('figure.map[data-config="Talvor_C"] .tip');
    const these = rows.filter((r) => Number(r.payload_t) === payload);
    const reached = these.filter((r) => r.outcome === 'reached').length;
    assert.ok(tip.startsWith(`${payload} t to 250 km · ${these.length} launches · ${reached} reached`), tip);
    const without = these.filter((r) => r.apogee_km === '').length;
    if (without) assert.ok(tip.includes(`${without} without cut-off`), tip);
  }
});

test('a cell names the command that flies its worst launch again', async () => {
  const over = await view.page.$('figure.map[data-config="Talvor_C"] .u-over');
  const box = await over.boundingBox();
  await view.page.mouse.move(box.x + box.width * 0.75, box.y + box.height / 2);
  const tip = await view.page.textContent('figure.map[data-config="Talvor_C"] .tip');
  assert.match(tip, /worst: talvor sweep fly \S+ (\d+)$/);
  const n = Number(tip.match(/(\d+)$/)[1]);
  assert.equal(Number(rows[n - 1].payload_t), 45, 'a launch of the cell under the pointer');
});

test('a campaign page spreads the outcomes, ranks the draws and maps the impacts', async () => {
  assert.deepEqual(campaign.errors, []);
  assert.deepEqual(campaign.requests, []);
  const charts = await campaign.page.$$eval('figure.chart[data-outcome]', (fs) => fs.map((f) => f.dataset.outcome));
  assert.deepEqual(charts.sort(), ['apogee_err_km', 'inc_err_deg', 'perigee_err_km', 'propellant_kg']);
  const first = await campaign.page.$$eval('#sensitivity tbody tr:first-child td', (tds) => tds.map((t) => t.textContent));
  assert.equal(first[0], 'thrust.stage1');
  assert.ok(Math.abs(Number(first[2])) > 0.9, first.join(' | '));
  assert.ok(await campaign.page.$('#scatter canvas'), 'a scatter plot of the strongest pair');

  const landed = campaignRows.filter((r) => r[5] === 'landed');
  assert.ok(landed.length >= 3, 'the small sweep brings parts down');
  assert.equal(await campaign.page.$$eval('svg.impacts circle.impact', (c) => c.length), landed.length);
  const classes = new Map();
  for (const r of landed) classes.set(r[3], (classes.get(r[3]) || 0) + 1);
  const withEllipses = [...classes.values()].filter((n) => n >= 3).length;
  assert.equal(await campaign.page.$$eval('svg.impacts path.sigma1', (p) => p.length), withEllipses);
  assert.equal(await campaign.page.$$eval('svg.impacts path.sigma3', (p) => p.length), withEllipses);

  const links = await campaign.page.$$eval('a', (as) => as.map((a) => a.getAttribute('href')));
  assert.deepEqual(links, ['campaign.impacts.kml', 'campaign.impacts.geojson']);
  for (const l of links) assert.ok(fs.existsSync(path.join(work, l)), l);
  const geo = JSON.parse(fs.readFileSync(path.join(work, 'campaign.impacts.geojson'), 'utf8'));
  assert.equal(geo.features.filter((f) => f.geometry.type === 'Point').length, landed.length);

  const commands = await campaign.page.$$eval('#outliers code', (cs) => cs.map((c) => c.textContent));
  assert.ok(commands.length > 0);
  for (const c of commands) assert.match(c, /^talvor sweep fly small\.toml \d+$/);
});
