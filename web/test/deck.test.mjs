// The flight deck in a real browser: Debian's Chromium, headless, driven by
// playwright-core, against `talvor deck` flying real launches.
//
//   node test/deck.test.mjs TALVOR OUTDIR
//
// Screenshots of a few moments go to OUTDIR. Exits 77 (skipped) when Chromium
// is not installed, 1 on a failure.
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { chromiumMissing, launch, runDeck } from './browser.mjs';

const CALM_CLOCK = '1700000000';  // no countdown hold, no engine failure
const [talvor, outDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));

const missing = chromiumMissing();
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(77);
}
if (!talvor || !outDir) {
  console.error('usage: node test/deck.test.mjs TALVOR OUTDIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const startDeck = (scenario, runDir, speed) => runDeck(talvor, ['deck', scenario, '--speed', speed, '--out', runDir, '--clock', CALM_CLOCK]);

// Ends the deck as a user would (Ctrl+C) and waits for its summary.
function endDeck(deck) {
  return new Promise((resolve) => {
    deck.proc.removeAllListeners('exit');
    deck.proc.on('exit', (code) => resolve(code));
    deck.proc.kill('SIGINT');
  });
}

const steps = [];
let currentPage = null;  // shown in a screenshot when a step fails
async function step(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    steps.push(`ok   ${name} (${Date.now() - t0} ms)`);
    console.log(steps.at(-1));
  } catch (err) {
    console.log(`FAIL ${name}: ${err.stack ?? err}`);
    if (currentPage) await currentPage.screenshot({ path: join(outDir, 'failure.png') }).catch(() => {});
    throw err;
  }
}

const state = (page) => page.evaluate(() => window.deck.state);
const until = (page, fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 100 });
const logText = (page) => page.locator('#log').innerText();
// The log is drawn at the next display frame, after the state that came with
// it: a line is awaited, not read at once.
const untilLogged = (page, re) => until(page, (src) => new RegExp(src).test(document.querySelector('#log').innerText), re.source);
const shot = (page, name) => page.screenshot({ path: join(outDir, name) });

// Types an answer into the input box the page shows.
async function answerBox(page, title, text) {
  await page.keyboard.press('a');
  const dlg = page.locator('#inputbox');
  await dlg.waitFor({ state: 'visible' });
  assert.match(await page.locator('#inputbox-title').innerText(), title);
  await page.locator('#inputbox-text').fill(text);
  await page.keyboard.press('Enter');
  await dlg.waitFor({ state: 'hidden' });
  await until(page, (t) => document.querySelector('#log').innerText.includes(`: "${t}"`), text);
}

// What is wrong with the page's layout, as a person would see it: panels or
// plots on top of each other, a legend or panel cut off or out of the window,
// a launch report with no room. Runs in the page.
function layoutFaults() {
  const faults = [];
  const box = (el) => el.getBoundingClientRect();
  const name = (el) => el.id ? `#${el.id}` : `${el.className || el.tagName}: ${el.textContent.slice(0, 30)}`;
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
  const apart = (els) => els.forEach((a, i) => els.slice(i + 1).forEach((b) => {
    if (overlap(box(a), box(b))) faults.push(`${name(a)} over ${name(b)}`);
  }));
  const within = (els, outer) => els.forEach((e) => { if (!inside(box(e), box(outer))) faults.push(`${name(e)} cut off by ${name(outer)}`); });
  const q = (s) => [...document.querySelectorAll(s)].filter((e) => e.offsetWidth > 0 && e.offsetHeight > 0);
  const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  if (document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth)
    faults.push('the page scrolls');
  const panels = q('#bar, #left, #view, #right, #plots, #log-panel');
  apart(panels);
  panels.forEach((p) => { if (!inside(box(p), view)) faults.push(`${name(p)} outside the window`); });
  const bar = q('#bar > *');
  apart(bar);
  within(bar, document.getElementById('bar'));
  const plots = q('#plots .plot');
  if (plots.length !== 6) faults.push(`${plots.length} plots shown`);
  apart(plots);
  within(plots, document.getElementById('plots'));
  for (const p of plots) {
    within(q(`#plots .plot:nth-child(${plots.indexOf(p) + 1}) .u-legend, #plots .plot:nth-child(${plots.indexOf(p) + 1}) canvas`), p);
    for (const axis of p.querySelectorAll('.u-axis')) {
      const labels = [...axis.children].map((l) => l.textContent).filter(Boolean);
      if (labels.length && new Set(labels).size < labels.length) faults.push(`${p.querySelector('.u-title').textContent}: axis reads ${labels.join(', ')}`);
    }
  }
  const right = document.getElementById('right');
  within(q('#map, #flight, #report'), right);
  if (box(document.getElementById('report')).height < 60) faults.push('no room for the launch report');
  return faults;
}

// A crewed L flown by hand: targets, countdown, tower, lift-off, separations,
// cut-off, focus to the pad and back, a bad request, save and load.
async function mannedFlight(ctx) {
  const runDir = join(outDir, 'run-flight');
  rmSync(runDir, { recursive: true, force: true });
  const deck = await startDeck(join(here, 'fixtures', 'l_crew_manual.scn'), runDir, 'paused');
  const page = await ctx.newPage();
  currentPage = page;
  await page.addInitScript(() => {
    window.cspViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.cspViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await step('the page opens on the loaded flight', async () => {
      await page.goto(deck.url);
      await until(page, () => window.deck?.state?.vessels.length >= 4);
      const s = await state(page);
      assert.equal(s.focus, 'Talvor-L');
      assert.ok(s.hud.texts.some((t) => t.text.startsWith('T-: 000:08:11')), JSON.stringify(s.hud.texts));
      // The launcher stands upright on its pad: its own attitude, not the pad's.
      assert.ok(s.flight.pitch > 85, `pitch ${s.flight.pitch} on the pad`);
      // The launcher, its pad, the tower and the capsule stand at one place:
      // each name is shown clear of the others.
      await until(page, () => document.querySelectorAll('.labels .marker').length >= 4);
      const names = await page.$$eval('.labels .marker', (ms) => ms.filter((m) => m.style.display !== 'none')
        .map((m) => ({ text: m.textContent, ...m.querySelector('.name').getBoundingClientRect().toJSON() })));
      assert.ok(names.length >= 4, JSON.stringify(names));
      for (const [i, a] of names.entries())
        for (const b of names.slice(i + 1))
          assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top,
            `"${a.text}" over "${b.text}"`);
      await shot(page, '1-loaded.png');
    });

    await step('the three input boxes answered through the page', async () => {
      await answerBox(page, /APA/, '300');
      await answerBox(page, /PEA/, '200');
      await answerBox(page, /inclination/, '52');
      await until(page, () => window.deck.state.hud.texts.some((t) => t.text === 'Target Apogee: 300.0 km')
        && window.deck.state.hud.texts.some((t) => t.text === 'Target Inclination: 52.00 deg'));
      assert.match(await logText(page), /Please input PEA in \[km\][^\n]*: "200"/);
    });

    await step('[C] opens the Countdown window, [P] arms, its fields count down', async () => {
      await page.keyboard.press('c');
      const win = page.locator('.window[data-caption="Countdown"]');
      await win.waitFor();
      await page.keyboard.press('p');
      await page.click('#time-controls button[data-speed="10"]');
      const tminus = win.locator('.ctl[data-id="1003"]');
      await until(page, () => /T- 00:0[78]:\d\d/.test(document.querySelector('.window .ctl[data-id="1003"]')?.textContent));
      const first = await tminus.innerText();
      await until(page, (f) => document.querySelector('.window .ctl[data-id="1003"]').textContent !== f, first);
      assert.equal(await win.locator('.ctl[data-id="1002"]').innerText(), '03:00');
    });

    await step('[W] opens the Altitude - Speed window, its close box closes it', async () => {
      await page.keyboard.press('w');
      const win = page.locator('.window[data-caption="Altitude - Speed"]');
      await win.waitFor();
      await until(page, () => /^Velocity: \d+ m\/s$/.test(document.querySelector('.window[data-caption="Altitude - Speed"] .ctl[data-id="1005"]')?.textContent));
      await win.locator('.window-close').click();
      await win.waitFor({ state: 'detached' });
      await untilLogged(page, /window\s+close "Altitude - Speed"/);
      // Open again for the rest of the climb: its fields change every step.
      await page.keyboard.press('w');
      await win.waitFor();
    });

    await step('the deck\'s own keys set the time, not the vehicle', async () => {
      assert.match(await page.locator('#deck-keys').innerText(), /Ctrl\+P\]\s+pause/);
      const sent = [];
      const watch = (r) => { if (r.url().includes('/api/key')) sent.push(r.postData()); };
      page.on('request', watch);
      await page.keyboard.press('Control+p');
      await until(page, () => window.deck.state.speed === 0);
      await page.keyboard.press('Control+p');
      await until(page, () => window.deck.state.speed === 10);
      await page.keyboard.press('Control+ArrowUp');
      await until(page, () => window.deck.state.speed === 100);
      await page.keyboard.press('Control+ArrowDown');
      await until(page, () => window.deck.state.speed === 10);
      page.off('request', watch);
      assert.deepEqual(sent, [], 'a time key went to the vessel');
    });

    await step('the tower moves away at T-480 s', async () => {
      await page.click('#time-controls button[data-speed="100"]');
      await until(page, () => (window.deck.state.vessels.find((v) => v.name === 'CrosswayA')?.anims[0] ?? 0) > 0.05);
      await shot(page, '2-countdown-tower.png');
    });

    await step('lift-off, escape tower, fairing and stage in the vessel list and the log', async () => {
      // 100x: the spent parts fall back and leave the list some 15 minutes after they go.
      await until(page, () => window.deck.state.flight?.met > 5 && window.deck.state.flight.alt > 200);
      // The Countdown window is hidden once the clock is past zero.
      await until(page, () => !document.querySelector('.window[data-caption="Countdown"]'));
      await until(page, () => window.deck.state.flight.met > 150);
      await page.click('#time-controls button[data-speed="10"]');
      await until(page, () => {
        const listed = (re) => [...document.querySelectorAll('#vessels button')].some((b) => re.test(b.dataset.vessel));
        return listed(/^Ts1$/) && listed(/LES/) && listed(/fairing/i);
      });
      const log = await logText(page);
      assert.match(log, /created\s+Ts1: /);
      // The Altitude - Speed window has been open all along: its fields are in
      // the log at most once every ten simulated seconds each, not every step.
      const met = (await state(page)).flight.met;
      const fields = log.split('\n').filter((l) => /control\s+"Altitude - Speed"/.test(l)).length;
      assert.ok(fields > 0 && fields <= 8 * (met + 500) / 10, `${fields} lines of window fields by MET ${met}`);
      assert.match(log, /created\s+TALVOR\\LES_1: /);
      assert.match(log, /created\s+Tfairingcustom_1: /);
      assert.ok((await state(page)).hud.texts.some((t) => /^MET: 000:0\d:\d\d/.test(t.text)));
      await shot(page, '3-separations.png');
    });

    await step('cut-off and the launch report with its orbit; the mission time and plots run on', async () => {
      await page.click('#time-controls button[data-speed="max"]');
      await until(page, () => window.deck.reports.length > 0, null, 120000);
      const cutoff = await page.evaluate(() => window.deck.state.flight.met);
      const bar = await page.locator('#met').innerText();
      await until(page, (m) => window.deck.lastX('Talvor-L') > m + 60, cutoff, 60000);
      await page.click('#time-controls button[data-speed="paused"]');
      assert.notEqual(await page.locator('#met').innerText(), bar);
      const report = await page.locator('#report').innerText();
      assert.match(report, /Current Apogee \[m\] = 3\d{5}/);
      assert.match(report, /Current Perigee \[m\] = (19|20)\d{4}/);
      const s = await state(page);
      assert.ok(s.flight.orbit && s.flight.orbit.peri > 190 && s.flight.orbit.apo < 310, JSON.stringify(s.flight.orbit));
      await shot(page, '4-cutoff.png');
    });

    await step('at 1366 x 768 and at 1600 x 1000 nothing overlaps and the report is in view', async () => {
      for (const [width, height] of [[1366, 768], [1600, 1000]]) {
        await page.setViewportSize({ width, height });
        await page.waitForTimeout(500);
        const faults = await page.evaluate(layoutFaults);
        assert.deepEqual(faults, [], `at ${width} x ${height}`);
        await shot(page, `6-layout-${width}x${height}.png`);
      }
    });

    await step('focus to the pad and back through the vessel list', async () => {
      await page.click('#vessels button[data-vessel="PadTa"]');
      await until(page, () => window.deck.state.focus === 'PadTa');
      assert.match(await page.locator('#keys').innerText(), /attach mode/);
      await page.click('#vessels button[data-vessel="Talvor-L"]');
      await until(page, () => window.deck.state.focus === 'Talvor-L');
      await untilLogged(page, /focus\s+PadTa/);
    });

    await step('a bad request gets its error; one without the token is refused', async () => {
      const post = (headers) => page.evaluate(async (h) => {
        const res = await fetch('/api/key', { method: 'POST', headers: h, body: '{"keys":"NOPE"}' });
        return { status: res.status, body: await res.json() };
      }, headers);
      const token = await page.evaluate(() => document.querySelector('meta[name="deck-token"]').content);
      assert.match(token, /^[0-9a-f]{32}$/);
      let r = await post({ 'Content-Type': 'application/json', 'X-Deck-Token': token });
      assert.equal(r.status, 400);
      assert.match(r.body.error, /unknown key "NOPE"/);
      r = await post({ 'Content-Type': 'application/json' });
      assert.equal(r.status, 403);
      assert.match(r.body.error, /token is missing/);
      r = await post({ 'Content-Type': 'text/plain', 'X-Deck-Token': token });
      assert.equal(r.status, 403);
    });

    await step('save offers the scenario for download and loads back', async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
      const file = join(outDir, 'saved.scn');
      await download.saveAs(file);
      const text = readFileSync(file, 'utf8');
      const mjd = Number(text.match(/Date MJD (\S+)/)[1]);
      const ships = [...text.matchAll(/^([^\s:;][^:\n]*):\S+$/gm)].map((m) => m[1]);
      assert.ok(ships.includes('Talvor-L') && ships.includes('PadTa'), ships.join());
      await until(page, () => document.querySelector('#saves').value === 'deck-001.scn');
      await page.click('#time-controls button[data-speed="max"]');
      await until(page, (m) => window.deck.state.mjd > m + 0.001, mjd);
      await page.click('#time-controls button[data-speed="paused"]');
      await page.click('#load');
      // A loaded scenario starts its own clock at 0; its date is the one saved.
      await until(page, (m) => Math.abs(window.deck.state.mjd - m) < 1e-9, mjd);
      assert.deepEqual((await state(page)).vessels.map((v) => v.name), ships);
      await untilLogged(page, /flight loaded from deck-001\.scn/);
    });

    await step('nothing was dropped from the stream; the page broke none of its rules', async () => {
      assert.equal(await page.evaluate(() => window.deck.gaps), 0);
      assert.deepEqual(errors, []);
      assert.deepEqual(await page.evaluate(() => window.cspViolations), []);
    });
  } finally {
    await page.close();
    const code = await endDeck(deck);
    assert.equal(code, 0, deck.output());
    assert.match(deck.output(), /Summary at/);
  }
}

// [SPACE] twice after lift-off: the abort with the escape capsule.
async function abortFlight(ctx) {
  const runDir = join(outDir, 'run-abort');
  rmSync(runDir, { recursive: true, force: true });
  const deck = await startDeck('talvor_L_crew', runDir, 'paused');
  const page = await ctx.newPage();
  currentPage = page;
  try {
    await step('[SPACE] twice aborts the crewed flight', async () => {
      await page.goto(deck.url);
      await until(page, () => window.deck?.state?.vessels.length >= 4);
      // 10x: the escape tower goes some 200 s after lift-off, and with it the abort.
      await page.click('#time-controls button[data-speed="10"]');
      await until(page, () => window.deck.state.flight.met > 10);
      await page.click('#time-controls button[data-speed="1"]');
      await page.keyboard.press('Space');
      await untilLogged(page, /Abort\? \[SPACE\] TO CONFIRM/);
      await page.keyboard.press('Space');
      // The escape capsule leaves with the crew and takes the focus.
      await until(page, () => window.deck.state.focus === 'orlenaSRcap');
      await untilLogged(page, /created\s+orlenaSRcap/);
      await page.click('#time-controls button[data-speed="10"]');
      await page.waitForTimeout(1500);
      await shot(page, '5-abort.png');
    });
  } finally {
    await page.close();
    assert.equal(await endDeck(deck), 0, deck.output());
  }
}

// The page talks to its server: not offline.
const chrome = await launch({ viewport: { width: 1600, height: 1000 }, offline: false });
let failed = false;
try {
  await mannedFlight(chrome.context);
  await abortFlight(chrome.context);
} catch {
  failed = true;
} finally {
  await chrome.close();
}
console.log(failed ? 'FAILED' : `passed; screenshots in ${outDir}`);
process.exit(failed ? 1 : 0);
