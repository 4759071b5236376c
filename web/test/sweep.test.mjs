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
let chrome, view, rows;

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
});

after(async () => {
  if (view) await view.page.screenshot({ path: path.join(work, 'small.png'), fullPage: true });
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
