// The flight report page: everything it shows comes from the run's data that
// talvor put into the page (#flight-data).
import 'uplot/dist/uPlot.min.css';
import './style.css';
import { fixed, G0, h, km, latLng, missionTime, signedKm } from './format.js';
import { renderMap } from './map.js';
import { renderPlots } from './plots.js';
import { renderComparison } from './compare.js';

const data = JSON.parse(document.getElementById('flight-data').textContent);
performance.measure('data');
const app = document.getElementById('app');
const tr = data.trace || {};
const max = tr.max || {};
const baseName = (p) => (p || '').split(/[\\/]/).pop();

function outcomeLine() {
  const o = data.outcome;
  if (o.status === 'no-cutoff') {
    const failed = data.timeline.find((e) => e.kind === 'failure');
    return ['bad', 'No cut-off', failed ? `${failed.label.toLowerCase()} at ${missionTime(failed.met)}` : 'no launch report was written in this run'];
  }
  const orbit = `${km(o.apogee_m)} × ${km(o.perigee_m)} km, ${fixed(o.inclination_deg, 2)}°`;
  if (o.status === 'reached') return ['good', 'Orbit reached', orbit];
  const t = data.target;
  return ['warn', 'Orbit missed',
    `${orbit}: apoapsis ${signedKm(o.apogee_m - t.apogee_m)}, periapsis ${signedKm(o.perigee_m - t.perigee_m)} off the target`];
}

function header() {
  const [tone, word, text] = outcomeLine();
  const t = data.target, run = data.run;
  const payload = data.payload.kg != null ? `${fixed(data.payload.kg / 1000, 1)} t` : 'none';
  const fact = (k, v) => h('div', { class: 'fact' }, h('dt', {}, k), h('dd', {}, v));
  return h('header', {},
    h('h1', {}, `Flight report: ${run.focus || 'run'}`, h('span', { class: 'variant' }, run.class)),
    h('p', { class: `outcome ${tone}`, id: 'outcome' }, h('strong', {}, word), ' ', text),
    h('dl', { class: 'facts' },
      fact('Scenario', baseName(run.scenario) || '–'),
      fact('Variant', run.class || '–'),
      fact('Payload', data.payload.file ? `${payload} (${baseName(data.payload.file)})` : payload),
      fact('Target orbit', t.apogee_m != null ? `${km(t.apogee_m)} × ${km(t.perigee_m)} km, ${fixed(t.inclination_deg, 2)}°` : '–'),
      fact('Cut-off', data.outcome.cutoff_met_s != null ? missionTime(data.outcome.cutoff_met_s) : '–'),
      fact('Max-q', max.dynamic_pressure_pa != null ? `${fixed(max.dynamic_pressure_pa / 1000, 1)} kPa` : '–'),
      fact('Peak acceleration', max.acceleration_ms2 != null ? `${fixed(max.acceleration_ms2 / G0, 2)} g` : '–'),
      fact('Highest altitude', max.altitude_m != null ? `${km(max.altitude_m)} km` : '–')));
}

// Where the velocity the engines gave went, at cut-off.
function ascentTable() {
  const a = data.ascent;
  if (!a) return null;
  const ms = (v) => `${fixed(v, 0)} m/s`;
  const at = (t) => missionTime(t - a.liftoff_time_s);
  const row = (name, value, note) => h('tr', {}, h('td', {}, name), h('td', { class: 'num' }, value), h('td', {}, note || ''));
  const draws = Object.entries(data.draws || {});
  return h('section', { class: 'card', id: 'ascent' },
    h('h2', {}, 'Ascent: where the engines\' velocity went'),
    h('table', { class: 'ascent' },
      h('tbody', {},
        row('ideal velocity', ms(a.ideal_dv_ms), 'thrust over mass from lift-off to cut-off'),
        row('gravity loss', ms(a.gravity_loss_ms), 'gravity against the direction of flight'),
        row('drag loss', ms(a.drag_loss_ms), 'the air against the direction of flight'),
        row('steering loss', ms(a.steering_loss_ms), 'thrust not along the direction of flight'),
        row('velocity gained', ms(a.velocity_gained_ms), 'inertial speed at cut-off less at lift-off'),
        row('max-q', `${fixed(a.max_q_pa / 1000, 1)} kPa`, `at ${at(a.max_q_time_s)}`),
        row('max q·α', `${fixed(a.max_q_alpha_pa_deg / 1000, 1)} kPa·deg`, `at ${at(a.max_q_alpha_time_s)}`))),
    draws.length
      ? h('p', { class: 'note' }, `A dispersed flight: ${draws.map(([k, v]) => `${k} ${fixed(v, 3)}`).join(', ')}.`)
      : null);
}

function timelineTable() {
  const rows = data.timeline.map((e) => h('tr', { class: `ev-${e.kind}` },
    h('td', { class: 'num' }, missionTime(e.met)),
    h('td', { class: 'num' }, fixed(e.t, 2)),
    h('td', {}, e.label),
    h('td', {}, e.detail)));
  return h('section', { class: 'card', id: 'timeline' },
    h('h2', {}, 'Timeline'),
    rows.length
      ? h('table', { class: 'events' },
        h('thead', {}, h('tr', {}, h('th', {}, 'mission time'), h('th', {}, 'sim time [s]'), h('th', {}, 'event'), h('th', {}, 'detail'))),
        h('tbody', {}, rows))
      : h('p', {}, 'No events recorded.'),
    data.run.recorded ? null : h('p', { class: 'note' }, 'This run folder keeps no event record (events.csv): the timeline shows only what the trace and the launch report tell.'));
}

function orbitTable() {
  const t = data.target, o = data.outcome;
  const row = (name, tv, ov, f, d) => h('tr', {}, h('td', {}, name), h('td', { class: 'num' }, f(tv)), h('td', { class: 'num' }, f(ov)),
    h('td', { class: 'num' }, tv != null && ov != null ? d(ov - tv) : '–'));
  const kmf = (v) => (v == null ? '–' : `${km(v, 2)} km`);
  const deg = (v) => (v == null ? '–' : `${fixed(v, 3)}°`);
  return h('section', { class: 'card', id: 'orbit' },
    h('h2', {}, 'Achieved orbit against the target'),
    o.status === 'no-cutoff'
      ? h('p', {}, 'No orbit was achieved: there was no cut-off.')
      : h('table', { class: 'orbit' },
        h('thead', {}, h('tr', {}, h('th', {}, ''), h('th', {}, 'target'), h('th', {}, 'achieved'), h('th', {}, 'difference'))),
        h('tbody', {},
          row('apoapsis', t.apogee_m, o.apogee_m, kmf, (d) => signedKm(d)),
          row('periapsis', t.perigee_m, o.perigee_m, kmf, (d) => signedKm(d)),
          row('inclination', t.inclination_deg, o.inclination_deg, deg, (d) => `${d >= 0 ? '+' : '−'}${fixed(Math.abs(d), 3)}°`))),
    h('p', { class: 'note' }, `"Reached" means within ${km(o.tolerance_m, 0)} km at apoapsis and periapsis.`));
}

const siteClass = (c) => /padt|crossway/i.test(c);

function fate(v) {
  switch (v.status) {
    case 'landed': return `came down at ${latLng(v.latitude_deg, v.longitude_deg)}`;
    case 'falling': return `falling from ${km(v.altitude_m)} km: comes down near ${latLng(v.impact_latitude_deg, v.impact_longitude_deg)} in ${fixed(v.impact_in_s, 0)} s (drag left out)`;
    case 'orbit': return `in orbit ${km(v.apoapsis_m)} × ${km(v.periapsis_m)} km, ${fixed(v.inclination_deg, 2)}°`;
    case 'escape': return 'on an escape path';
    default: return v.status;
  }
}

function vesselsTable() {
  const rows = data.vessels.filter((v) => !siteClass(v.class)).map((v) => h('tr', {},
    h('td', {}, v.name + (v.name === data.run.focus ? ' (focus)' : '')), h('td', {}, v.class), h('td', {}, fate(v))));
  return h('section', { class: 'card', id: 'parts' },
    h('h2', {}, 'Where every part went'),
    rows.length
      ? h('table', { class: 'parts' }, h('thead', {}, h('tr', {}, h('th', {}, 'vessel'), h('th', {}, 'class'), h('th', {}, 'at the end of the run'))), h('tbody', {}, rows))
      : h('p', {}, 'This run folder keeps no record of the vessels (vessels.csv).'));
}

function mapMarks() {
  const marks = [];
  if (data.start.lat != null) marks.push({ kind: 'site', lat: data.start.lat, lng: data.start.lng, label: 'launch site', name: 'launch site' });
  const cut = data.timeline.find((e) => e.kind === 'cutoff');
  const lat = tr.data[tr.columns.indexOf('latitude_deg')], lng = tr.data[tr.columns.indexOf('longitude_deg')];
  const time = tr.data[0];
  if (cut && lat && lng) {
    let i = time.findIndex((t) => t >= cut.t);
    if (i < 0) i = time.length - 1;
    marks.push({ kind: 'cutoff', lat: lat[i], lng: lng[i], label: 'cut-off', name: 'cut-off' });
  }
  for (const v of data.vessels) {
    if (siteClass(v.class) || v.name === data.run.focus) continue;
    if (v.status === 'landed') marks.push({ kind: 'landed', lat: v.latitude_deg, lng: v.longitude_deg, label: `${v.name} came down`, name: v.name });
    else if (v.status === 'falling') marks.push({ kind: 'impact', lat: v.impact_latitude_deg, lng: v.impact_longitude_deg, label: `${v.name} comes down`, name: v.name });
  }
  return marks;
}

function render() {
  app.append(header());
  app.append(timelineTable());
  const plots = h('div', { class: 'plots', id: 'plots' });
  app.append(h('section', { class: 'card wide' }, h('h2', {}, 'Flight'),
    h('p', { class: 'note' }, 'Mission time from lift-off; drag across a plot to zoom in, double-click to zoom out. Dashed lines mark the events.'),
    plots));
  const t0 = performance.now();
  renderPlots(plots, data);
  performance.measure('plots', { start: t0 });
  const mapBox = h('div', { id: 'map' });
  app.append(h('section', { class: 'card wide' }, h('h2', {}, 'Ground track'), mapBox,
    h('p', { class: 'legend' },
      h('span', { class: 'key site' }, '●'), ' launch site ',
      h('span', { class: 'key cutoff' }, '●'), ' cut-off ',
      h('span', { class: 'key impact' }, '✕'), ' where a part comes down')));
  const t1 = performance.now();
  const { track } = renderMap(mapBox, data, mapMarks());
  if (!track.length) mapBox.append(h('p', { class: 'note' }, 'This trace has no latitude and longitude columns: no ground track.'));
  performance.measure('map', { start: t1 });
  app.append(h('div', { class: 'pair' }, orbitTable(), vesselsTable()));
  const ascent = ascentTable();
  if (ascent) app.append(ascent);
  app.append(h('section', { class: 'card wide', id: 'launch-report' }, h('h2', {}, 'Launch report'),
    data.launchReport ? h('pre', {}, data.launchReport) : h('p', {}, 'The launcher wrote no launch report.')));
  const thinned = tr.every > 1 ? ` The plots show every ${tr.every}th row; the figures above come from all of them.` : '';
  app.append(h('footer', {}, `Trace: ${tr.rows} rows.${thinned} Run folder: ${data.run.folder}`));
  document.body.dataset.ready = '1';
}

if (data.compare) renderComparison(app, data.compare);
else render();
