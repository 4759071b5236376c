// The flight deck page: wires the stream to the views and the user's input
// to the commands.
import './deck.css';
import { command, fetchJson, openStream, withToken } from './api.js';
import { chord, keysOf } from './keys.js';
import { captions, drawDebug, drawHud, drawNotes, drawWindows, inputBoxes } from './screen.js';
import { eventLog } from './log.js';
import { plots } from './plots.js';
import { groundMap } from './map.js';
import { globe } from './globe.js';
import { drawGround } from './ground.js';
import { deckScene } from './scene/index.js';

const $ = (id) => document.getElementById(id);
const log = eventLog();
const charts = plots();
const map = groundMap();
const view = globe();
const caption = captions();
const scene3d = deckScene({ onFocus: async (vessel) => {
  const r = await command('/api/focus', { vessel });
  if (!r.ok) notice(r.body.error);
} });
let noticeTimer;
const notice = (text) => {
  $('notice').textContent = text ?? '';
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { $('notice').textContent = ''; }, 6000);
};
const showBoxes = inputBoxes(notice);
let latest = null;
let stateCount = 0;
const reports = [];

function onOrdered(kind, m) {
  if (kind === 'event') {
    log.add(m);
    if (m.kind === 'sound') caption(m);
  } else if (kind === 'sample') {
    if (m === null) return;
    charts.add(m);
    map.add(m);
    view.sample(m);
  } else if (kind === 'look') {
    scene3d.look(m);
  } else if (kind === 'reset') {
    charts.clear(); map.clear(); view.clear(); log.clear(); scene3d.clear();
    log.note(`flight loaded from ${m.scenario}`);
  } else if (kind === 'report') {
    reports.push(m);
    $('report').textContent = `${m.file}\n${m.text}`;
    log.add({ kind: 'report', who: '', text: `launch report written to ${m.file}`, t: m.t });
  }
}

const hms = (t) => {
  const a = Math.abs(t);
  const h = Math.floor(a / 3600), mi = Math.floor((a % 3600) / 60), s = Math.floor(a % 60);
  return `${t < 0 ? 'T-' : 'T+'}${String(h).padStart(2, '0')}:${String(mi).padStart(2, '0')}:${String(s).padStart(2, '0')}`;
};

function drawVessels(state) {
  const ul = $('vessels');
  const key = state.vessels.map((v) => `${v.name}|${v.name === state.focus}|${v.landed}`).join(';');
  if (ul.dataset.key === key) return;
  ul.dataset.key = key;
  ul.replaceChildren(...state.vessels.map((v) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.textContent = v.name;
    b.className = v.name === state.focus ? 'focus' : '';
    b.dataset.vessel = v.name;
    b.title = `${v.cls}: give it the focus`;
    b.onclick = async () => {
      const r = await command('/api/focus', { vessel: v.name });
      if (!r.ok) notice(r.body.error);
    };
    const c = document.createElement('small');
    c.textContent = ` ${v.cls}${v.landed ? ', landed' : ''}`;
    li.append(b, c);
    return li;
  }));
}

function drawKeys(state) {
  const focus = state.vessels.find((v) => v.name === state.focus);
  $('keys-of').textContent = focus ? focus.name : 'no vessel';
  const rows = keysOf(focus?.cls);
  const t = $('keys');
  const key = focus?.cls ?? '';
  if (t.dataset.key === key) return;
  t.dataset.key = key;
  t.replaceChildren(...(rows.length ? rows : [['-', 'this vessel takes no keys of its own']]).map(([k, what]) => {
    const tr = document.createElement('tr');
    tr.innerHTML = '<th></th><td></td>';
    tr.firstChild.textContent = `[${k}]`;
    tr.lastChild.textContent = what;
    return tr;
  }));
}

const fmt = (x, d = 1, unit = '') => (x === null || x === undefined ? '-' : `${x.toFixed(d)}${unit}`);

// The plane a launcher aims at, and on the ground the time to its next window.
function planeRows(p) {
  const rows = [['target plane', `${p.vessel ? `${p.vessel}: ` : ''}${fmt(p.inc, 2)}°, node ${fmt(p.lan, 2)}°`, true]];
  if (p.window) {
    const s = Math.round(p.window.in), h = Math.floor(s / 3600), m = Math.floor((s % 3600) / 60);
    const wait = `${h ? `${h} h ` : ''}${h || m ? `${m} min ` : ''}${s % 60} s`;
    rows.push(['next window', `in ${wait}, ${p.window.north ? 'northbound' : 'southbound'}`, true]);
  }
  return rows;
}

function drawFlight(state) {
  const f = state.flight;
  // Two to a row, the vessel and its orbit each across a whole row.
  const rows = f ? [
    ['vessel', f.vessel, true], ['altitude', fmt(f.alt / 1000, 3, ' km')], ['mass', fmt(f.mass / 1000, 3, ' t')],
    ['surface', fmt(f.vsurf, 1, ' m/s')], ['orbital', fmt(f.vorb, 1, ' m/s')],
    ['pitch / hdg', `${fmt(f.pitch, 1)} / ${fmt(f.hdg, 1)}°`], ['q / Mach', `${fmt(f.q / 1000, 2, ' kPa')} / ${fmt(f.mach, 2)}`],
    ['throttle', fmt(f.thr, 2)], ['stage', f.stage ?? '-'],
    ['orbit', f.orbit ? `${fmt(f.orbit.apo, 1)} x ${fmt(f.orbit.peri, 1)} km, ${fmt(f.orbit.inc, 2)}°` : 'landed', true],
    ...(f.plane ? planeRows(f.plane) : []),
  ] : [['vessel', 'none in focus', true]];
  $('flight').replaceChildren(...rows.flatMap(([k, v, wide]) => {
    const a = document.createElement('span'), b = document.createElement('span');
    a.className = 'k'; a.textContent = k;
    b.className = wide ? 'v wide' : 'v'; b.textContent = v;
    b.title = v;
    return [a, b];
  }));
}

// States are drawn at most once per display frame, the latest one.
let pending = null;
function onState(state) {
  latest = state;
  stateCount += 1;
  scene3d.update(state);
  pending = state;
}
function frame() {
  log.flush();
  if (pending) {
    draw(pending);
    pending = null;
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);

// The plots and the map are the costly part of a frame and need not move
// twenty times a second: they are redrawn a few times a second at most.
const PLOTS_EVERY = 200;  // ms
let plotsAt = 0;

function draw(state) {
  $('clock').textContent = `t = ${state.t.toFixed(2)} s`;
  $('met').textContent = state.flight && state.flight.met !== null ? `MET ${hms(state.flight.met)}` : '';
  const sp = state.speed < 0 ? 'max' : state.speed === 0 ? 'paused' : String(state.speed);
  document.querySelectorAll('#time-controls button').forEach((b) => b.classList.toggle('on', b.dataset.speed === sp));
  $('achieved').textContent = state.speed === 0 ? 'paused' : `${Math.round(state.achieved ?? 0)}x`;
  drawHud(state.hud);
  drawDebug(state.debug);
  drawNotes(state.notes);
  drawWindows(state.windows, notice);
  showBoxes(state.boxes);
  drawVessels(state);
  drawKeys(state);
  drawFlight(state);
  drawGround(state.vessels);
  if (performance.now() - plotsAt >= PLOTS_EVERY) {
    plotsAt = performance.now();
    charts.show(state.focus);
    map.draw(state);
  }
  view.update(state);
  log.show();
}

// The server thins what a page could not take in time; a page that was live
// and is handed on past some samples says so.
const onSkipped = (s) => {
  if (stateCount > 0) notice(`the page fell behind: skipped ahead to the present (${s.left} older samples left out)`);
};
const stream = openStream({ onOrdered, onState, onSkipped, onStatus: (s) => { if (s !== 'connected') notice(`stream ${s}`); } });

async function setSpeed(speed) {
  const r = await command('/api/speed', { speed });
  if (!r.ok) notice(r.body.error);
}

// The deck's own keys: time, never sent to the vessel.
const ladder = [1, 10, 100, 1000, 'max'];
let resumeAt = 1;
function timeKey(e) {
  if (!e.ctrlKey || e.altKey || e.shiftKey || !latest) return null;
  const now = latest.speed < 0 ? Infinity : latest.speed;
  const rank = (s) => (s === 'max' ? Infinity : s);
  if (e.code === 'KeyP') {
    if (now === 0) return () => setSpeed(resumeAt);
    resumeAt = now === Infinity ? 'max' : now;
    return () => setSpeed('paused');
  }
  const from = now === 0 ? rank(resumeAt) : now;
  if (e.code === 'ArrowUp') return () => setSpeed(ladder.find((s) => rank(s) > from) ?? 'max');
  if (e.code === 'ArrowDown') return () => setSpeed(ladder.findLast((s) => rank(s) < from) ?? ladder[0]);
  return null;
}

// Keys typed anywhere on the page (outside form fields and dialogs) go to the
// focus vessel, but for the deck's own.
document.addEventListener('keydown', async (e) => {
  if (e.target.closest('input, select, textarea, dialog') || e.repeat) return;
  const own = timeKey(e);
  if (own) {
    e.preventDefault();
    own();
    return;
  }
  const keys = chord(e);
  if (!keys) return;
  e.preventDefault();
  const r = await command('/api/key', { keys });
  if (!r.ok) notice(r.body.error);
});

document.querySelectorAll('#time-controls button').forEach((b) => {
  b.onclick = async () => {
    await setSpeed(/^\d+$/.test(b.dataset.speed) ? Number(b.dataset.speed) : b.dataset.speed);
    b.blur();
  };
});

async function refreshSaves(select) {
  const { files } = await fetchJson('/api/saves');
  const s = $('saves');
  s.replaceChildren(new Option('saved flights', ''), ...files.map((f) => new Option(f, f)));
  if (select) s.value = select;
  $('load').disabled = !s.value;
}
$('saves').onchange = () => { $('load').disabled = !$('saves').value; };
$('save').onclick = async () => {
  const r = await command('/api/save');
  if (!r.ok) return notice(r.body.error);
  const a = document.createElement('a');
  a.href = withToken(r.body.url);
  a.download = r.body.file;
  a.textContent = `download ${r.body.file}`;
  $('link').replaceChildren(a);
  notice(`saved ${r.body.file} at t = ${r.body.t.toFixed(2)} s`);
  a.click();
  refreshSaves(r.body.file);
};
$('load').onclick = async () => {
  const file = $('saves').value;
  const r = await command('/api/load', { file });
  notice(r.ok ? `flying on from ${file}` : r.body.error);
};
refreshSaves();

// For the browser tests and the curious: what the page has taken in.
window.deck = {
  get state() { return latest; },
  get states() { return stateCount; },
  get events() { return log.total; },
  get gaps() { return stream.gaps; },
  get skipped() { return stream.skipped; },
  get lastId() { return stream.lastId; },
  get reports() { return reports; },
  points: (vessel) => charts.points(vessel),
  lastX: (vessel) => charts.lastX(vessel),
  scene: scene3d.test,
};
