// The deck's 3D view in a real browser, read through the page's scene graph
// against what the host sends, over the default launch:
//
//   node test/scene.test.mjs TALVOR OUTDIR
//
// Screenshots of the launch's moments go to OUTDIR. Exits 77 (skipped) when
// Chromium is not installed, 1 on a failure.
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { chromiumMissing, launch, runDeck } from './browser.mjs';

const CALM_CLOCK = '1700000000';  // no countdown hold, no engine failure
const [talvor, outDir] = process.argv.slice(2);
const missing = chromiumMissing();
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(77);
}
if (!talvor || !outDir) {
  console.error('usage: node test/scene.test.mjs TALVOR OUTDIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const startDeck = (scenario, runDir) => runDeck(talvor, ['deck', scenario, '--speed', 'paused', '--out', runDir, '--clock', CALM_CLOCK]);
const endDeck = (deck) => new Promise((resolve) => {
  deck.proc.removeAllListeners('exit');
  deck.proc.on('exit', resolve);
  deck.proc.kill('SIGINT');
});

let page;
async function step(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    console.log(`ok   ${name} (${Date.now() - t0} ms)`);
  } catch (err) {
    console.log(`FAIL ${name}: ${err.stack ?? err}`);
    await page?.screenshot({ path: join(outDir, 'failure.png') }).catch(() => {});
    throw err;
  }
}
const until = (fn, arg, timeout = 120000) => page.waitForFunction(fn, arg, { timeout, polling: 50 });
const speed = (s) => page.evaluate((sp) => document.querySelector(`#time-controls button[data-speed="${sp}"]`).click(), s);
// Paused, and the page has drawn the last state it got.
async function hold() {
  await speed('paused');
  await until(() => window.deck.state.speed === 0);
  await page.waitForTimeout(400);
}
// A moment of the launch at 1x, long enough for its smoke and flames to build
// up, seen from one of the cameras.
async function shot(name, settle = 2500, camera = 'chase') {
  await page.click(`#cameras button[data-camera="${camera}"]`);
  await speed('1');
  await page.waitForTimeout(settle);
  await (await page.$('#view')).screenshot({ path: join(outDir, name) });
  await page.click('#cameras button[data-camera="chase"]');
}
const LAUNCHER = 'Talvor-C';
const sceneOf = (name) => page.evaluate((n) => window.deck.state.scene.v.find((v) => v.n === n), name);

// The pad's arms and clamps: every part turned by the rotation that its
// components' states give, about their axes (host frame).
async function checkParts(vessel) {
  const { parts, looks, frame } = await page.evaluate((n) => ({
    parts: window.deck.scene.parts(n), looks: window.deck.scene.look(n), frame: window.deck.state.scene.v.find((v) => v.n === n),
  }), vessel);
  assert.ok(parts.length >= 5, `${vessel} shows its arms and clamps (${parts.length} parts)`);
  let turned = 0;
  for (const p of parts) {
    assert.equal(p.comps.length, 1);
    const [ai, ci] = p.comps[0];
    const c = looks.anims[ai].comps[ci];
    const f = Math.min(1, Math.max(0, (frame.an[ai] - c.s0) / (c.s1 - c.s0)));
    const want = Math.abs(f * c.angle);
    assert.ok(Math.abs(p.angle - want) < 1e-3, `${vessel} anim ${ai}/${ci}: ${p.angle} rad, state ${frame.an[ai]} gives ${want}`);
    if (want > 1e-3) {
      const n = Math.hypot(...c.vec), s = Math.sign(c.angle);
      const dot = p.axis.reduce((sum, a, k) => sum + a * s * c.vec[k] / n, 0);
      assert.ok(dot > 0.999, `${vessel} anim ${ai}/${ci} turns about ${p.axis}, not ${c.vec}`);
      turned += 1;
    }
  }
  return turned;
}

// Every stream the host keeps on a vessel is drawn, and none other.
async function checkStreams(vessel) {
  const r = await page.evaluate((n) => ({
    drawn: window.deck.scene.streams(n).map((s) => s.id), kept: window.deck.scene.look(n).streams.map((s) => s.id),
    inScene: window.deck.scene.streamObjects(n), levels: window.deck.state.scene.v.find((v) => v.n === n).ps.length,
  }), vessel);
  assert.deepEqual(r.drawn, r.kept);
  assert.equal(r.inScene, r.kept.length, 'a stream the host dropped is gone from the scene');
  assert.equal(r.levels, r.kept.length);
  return r.kept;
}

const chrome = await launch({ viewport: { width: 1600, height: 1000 }, offline: false });
const runDir = join(outDir, 'run');
rmSync(runDir, { recursive: true, force: true });
const deck = await startDeck('default', runDir);
let failed = false;
try {
  page = await chrome.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(deck.url);

  await step('the launcher stands on its pad: stack, pad and arms drawn from the host\'s looks', async () => {
    await until(() => window.deck?.scene?.vessels().length >= 2);
    const meshes = await page.evaluate((n) => window.deck.scene.meshes(n), LAUNCHER);
    assert.ok(meshes.some((m) => /ts1$/i.test(m.name) && !m.unknown), JSON.stringify(meshes));
    assert.ok(meshes.every((m) => !m.unknown), 'every mesh of the launcher has a stand-in');
    assert.equal(await checkParts('PadTa'), 0, 'the arms are home before the countdown\'s messages');
    await checkStreams(LAUNCHER);
    await shot('1-countdown.png', 1500);
  });

  await step('a click on a vessel in the scene gives it the focus', async () => {
    // A point on the pad's platform, away from the launcher.
    const [x, y] = await page.evaluate(() => window.deck.scene.screen('PadTa', [14, -40, 4]));
    await page.mouse.click(x, y);
    await until(() => window.deck.state.focus === 'PadTa', null, 10000);
    await page.click(`#vessels button[data-vessel="${LAUNCHER}"]`);
    await until((n) => window.deck.state.focus === n, LAUNCHER, 10000);
  });

  await step('the countdown\'s messages swing the pad\'s arms by state x angle', async () => {
    await speed('10');
    // Message 1 (T-52 s) opens the lowest arm; 2 and 3 follow.
    await until(() => (window.deck.state.scene.v.find((v) => v.n === 'PadTa')?.an[1] ?? 0) > 0.2);
    await hold();
    assert.ok(await checkParts('PadTa') >= 1);
    await speed('10');
    await until(() => window.deck.state.flight.met > -6);
    await hold();
    assert.ok(await checkParts('PadTa') >= 3, 'three arms away by T-6 s');
  });

  await step('ignition: each flame as long as its thruster\'s level gives', async () => {
    await speed('1');
    await until(() => window.deck.state.flight.thr > 0.5);
    await page.waitForTimeout(1500);
    await hold();
    const { flames, frame, look } = await page.evaluate((n) => ({
      flames: window.deck.scene.flames(n), frame: window.deck.state.scene.v.find((v) => v.n === n), look: window.deck.scene.look(n),
    }), LAUNCHER);
    let lit = 0;
    flames.forEach((f, i) => {
      const e = look.exhausts[i];
      const level = frame.th[e.th];
      assert.ok(Math.abs(f.length - e.l * level) < 1e-6, `flame ${i}: ${f.length} m at level ${level}`);
      if (level > 0) lit += 1;
    });
    assert.ok(lit >= 1 && flames.every((f) => f.visible === f.level > 0.001), `${lit} flames lit`);
    await checkStreams(LAUNCHER);
    await shot('2-ignition.png', 1000);
  });

  await step('lift-off and max-Q', async () => {
    await until(() => window.deck.state.flight.met > 1);
    await shot('3-liftoff.png', 1000, 'ground');
    await speed('10');
    await until(() => window.deck.state.flight.met > 58);
    await shot('4-maxq.png');
  });

  await step('contrail sets come and go: the scene draws exactly the streams the launcher keeps', async () => {
    await speed('10');
    await until(() => window.deck.state.flight.alt > 29000);
    await speed('1');
    const seen = new Set();
    for (let i = 0; i < 12; i += 1) {
      await page.waitForTimeout(250);
      await hold();
      (await checkStreams(LAUNCHER)).forEach((id) => seen.add(id));
      await speed('1');
    }
    assert.ok(seen.size > 6, `contrail sets made and dropped (${seen.size} streams seen)`);
  });

  await step('fairing release: the two halves become vessels and drift apart', async () => {
    // The default launch drops its fairing some 190 s after lift-off: at 1x
    // from a little before, so the halves are seen leaving.
    await speed('10');
    await until(() => window.deck.state.flight.met > 180);
    await speed('1');
    // The page runs no code from strings (its CSP): predicates go as functions.
    await until(() => window.deck.scene.vessels()
      .filter((n) => window.deck.scene.meshes(n)?.some((m) => /fairing/i.test(m.name)) && n !== 'Talvor-C').length >= 2);
    // Held as they leave: the launcher outruns them within a second.
    await hold();
    await (await page.$('#view')).screenshot({ path: join(outDir, '6-fairing.png') });
    await speed('1');
    const gap = () => page.evaluate(() => {
      const s = window.deck.scene;
      const h = s.vessels().filter((n) => s.meshes(n)?.some((m) => /fairing/i.test(m.name)) && n !== 'Talvor-C');
      const a = s.position(h[0]), b = s.position(h[1]);
      return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    });
    const g0 = await gap();
    await page.waitForTimeout(2000);
    const g1 = await gap();
    assert.ok(g1 > g0 + 0.5, `the halves separate: ${g0} m then ${g1} m`);
    const stack = await page.evaluate((n) => window.deck.scene.meshes(n).map((m) => m.name), LAUNCHER);
    assert.ok(!stack.some((m) => /fairing/i.test(m)), `the stack still shows a fairing: ${stack}`);
  });

  await step('staging: the first stage becomes a vessel of its own and the stack loses it', async () => {
    const before = await page.evaluate(() => window.deck.scene.vessels());
    await speed('10');
    await until((b) => window.deck.scene.vessels().some((n) => !b.includes(n)
      && window.deck.scene.meshes(n)?.some((m) => /ts1\b/i.test(m.name))), before);
    await hold();
    const stage = (await page.evaluate((b) => window.deck.scene.vessels().filter((n) => !b.includes(n)), before))[0];
    const stack = await page.evaluate((n) => window.deck.scene.meshes(n).map((m) => m.name), LAUNCHER);
    assert.ok(!stack.some((m) => /ts1\b/i.test(m)), `the stack still shows the first stage: ${stack}`);
    await shot('5-staging.png', 1200);
    void stage;
  });

  await step('cut-off and payload release', async () => {
    await speed('100');
    await until(() => window.deck.reports.length > 0, null, 240000);
    await shot('7-cutoff.png', 1000);
    // [J] drops the spent stage, then releases the payload.
    const payload = () => window.deck.scene.vessels().some((n) => n !== 'Talvor-C' && window.deck.scene.meshes(n)?.some((m) => /comsat/i.test(m.name)));
    for (let i = 0; i < 3 && !(await page.evaluate(payload)); i += 1) {
      const count = await page.evaluate(() => window.deck.scene.vessels().length);
      await page.keyboard.press('j');
      await until((c) => window.deck.scene.vessels().length > c, count, 10000).catch(() => {});
    }
    assert.ok(await page.evaluate(payload), 'the payload flies on its own');
    await shot('8-payload.png', 4000);
  });

  assert.deepEqual(errors, []);
} catch {
  failed = true;
} finally {
  await chrome.close();
  assert.equal(await endDeck(deck), 0, deck.output());
}
console.log(failed ? 'FAILED' : `passed; screenshots in ${outDir}`);
process.exit(failed ? 1 : 0);
