// Two or more runs on one page: their flights overlaid on the same plots
// against mission time, and their key figures side by side with each one's
// difference from the first run's.
import uPlot from 'uplot';
import { fixed, h, missionTime } from './format.js';
import { PLOTS } from './plots.js';

const COLORS = ['#1f5fa8', '#d1495b', '#2a9d8f', '#e9a23b', '#6d597a', '#3d5a80', '#8d6e63'];
const baseName = (p) => (p || '').split(/[\\/]/).pop();

// The figures compared: how to read each from a run's data, its unit and decimals.
const FIGURES = [
  { name: 'apoapsis', unit: 'km', digits: 2, get: (d) => d.outcome.apogee_m / 1000 },
  { name: 'periapsis', unit: 'km', digits: 2, get: (d) => d.outcome.perigee_m / 1000 },
  { name: 'inclination', unit: 'deg', digits: 3, get: (d) => d.outcome.inclination_deg },
  { name: 'cut-off', unit: 's after lift-off', digits: 1, get: (d) => d.outcome.cutoff_met_s },
  { name: 'max-q', unit: 'kPa', digits: 2, get: (d) => (d.ascent ? d.ascent.max_q_pa : d.trace.max.dynamic_pressure_pa) / 1000 },
  { name: 'max-q at', unit: 's after lift-off', digits: 1, get: (d) => d.ascent && d.ascent.max_q_time_s - d.ascent.liftoff_time_s },
  { name: 'max q·α', unit: 'kPa·deg', digits: 2, get: (d) => d.ascent && d.ascent.max_q_alpha_pa_deg / 1000 },
  { name: 'ideal velocity', unit: 'm/s', digits: 1, get: (d) => d.ascent && d.ascent.ideal_dv_ms },
  { name: 'gravity loss', unit: 'm/s', digits: 1, get: (d) => d.ascent && d.ascent.gravity_loss_ms },
  { name: 'drag loss', unit: 'm/s', digits: 1, get: (d) => d.ascent && d.ascent.drag_loss_ms },
  { name: 'steering loss', unit: 'm/s', digits: 1, get: (d) => d.ascent && d.ascent.steering_loss_ms },
  { name: 'velocity gained', unit: 'm/s', digits: 1, get: (d) => d.ascent && d.ascent.velocity_gained_ms },
  { name: 'highest altitude', unit: 'km', digits: 1, get: (d) => d.trace.max.altitude_m / 1000 },
];

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : null);

function figureRows(runs) {
  const drawNames = [...new Set(runs.flatMap((d) => Object.keys(d.draws || {})))].sort();
  const figures = [...FIGURES, ...drawNames.map((k) => ({ name: `draw ${k}`, unit: '', digits: 3, get: (d) => (d.draws || {})[k] }))];
  return figures.map((f) => {
    const values = runs.map((d) => num(f.get(d)));
    const cells = values.map((v, i) => {
      if (v == null) return h('td', { class: 'num' }, '–');
      if (i === 0 || values[0] == null) return h('td', { class: 'num' }, fixed(v, f.digits));
      const d = v - values[0];
      return h('td', { class: 'num' }, fixed(v, f.digits), ' ',
        h('span', { class: d === 0 ? 'diff' : 'diff changed' }, `(${d >= 0 ? '+' : '−'}${fixed(Math.abs(d), f.digits)})`));
    });
    return h('tr', {}, h('td', {}, f.name, f.unit ? h('span', { class: 'unit' }, ` [${f.unit}]`) : null), ...cells);
  });
}

// The trace columns overlaid, one plot each.
const OVERLAID = ['altitude_m', 'orbital_speed_ms', 'dynamic_pressure_pa', 'pitch_deg', 'acceleration_ms2', 'mass_kg',
  'gravity_loss_ms', 'drag_loss_ms', 'steering_loss_ms', 'angle_of_attack_deg', 'q_alpha_pa_deg'];

function overlay(container, runs, labels) {
  const sync = uPlot.sync('compare');
  const wanted = [];
  for (const p of PLOTS) {
    for (const s of p.series) {
      const have = runs.filter((d) => d.trace.columns.includes(s.col));
      if (have.length < 2 || !OVERLAID.includes(s.col)) continue;
      const plot = h('div', { class: 'plot', id: `plot-${s.col}` });
      const name = p.id === 'losses' ? `${s.label} loss` : s.label;
      const title = p.series.length === 1 ? p.title : name.length > 3 ? name[0].toUpperCase() + name.slice(1) : name;
      const unit = s.axis === 2 ? p.unit2 : p.unit;
      container.append(h('section', { class: 'card plot-card' }, h('h3', {}, `${title} [${unit}]`), plot));
      wanted.push({ s, plot, unit });
    }
  }
  const widths = wanted.map(({ plot }) => Math.max(300, plot.clientWidth));
  wanted.forEach(({ s, plot, unit }, n) => {
    // Each run against its own mission time, joined onto one time axis.
    const tables = runs.map((d) => {
      const tr = d.trace;
      const zero = Number.isFinite(tr.liftoff) ? tr.liftoff : 0;
      const t = tr.data[0].map((v) => +(v - zero).toFixed(3));
      const col = tr.columns.indexOf(s.col);
      const y = col < 0 ? t.map(() => null) : tr.data[col].map((v) => (v == null ? null : v * (s.scale ?? 1)));
      return [t, y];
    });
    const joined = uPlot.join(tables);
    const opts = {
      width: widths[n],
      height: 240,
      cursor: { sync: { key: sync.key }, drag: { x: true, y: false } },
      scales: { x: { time: false } },
      axes: [{ label: 'mission time [s]', labelSize: 20, size: 40 }, { label: unit, labelSize: 20, size: 56 }],
      series: [{ label: 'T+ [s]', value: (u, v) => (v == null ? '–' : v.toFixed(1)) },
        ...labels.map((label, k) => ({
          label, stroke: COLORS[k % COLORS.length], width: 1.5, spanGaps: true,
          value: (u, v) => (v == null ? '–' : v.toFixed(2)),
        }))],
    };
    new uPlot(opts, joined, plot);
  });
}

export function renderComparison(app, runs) {
  // Runs are told apart by their folders; a folder name twice gets its number.
  const labels = runs.map((d, i) => `${i + 1}: ${baseName(d.run.folder)}`);
  app.append(h('header', {},
    h('h1', {}, `Flight comparison: ${runs.length} runs`),
    h('ol', { class: 'runs' }, ...runs.map((d, i) => h('li', {},
      h('span', { class: 'swatch', style: `background:${COLORS[i % COLORS.length]}` }), ' ',
      h('strong', {}, baseName(d.run.folder)), ` ${d.run.focus || ''} (${d.run.class || '–'}), ${d.outcome.status}`)))));
  app.append(h('section', { class: 'card wide', id: 'figures' },
    h('h2', {}, 'Key figures'),
    h('table', { class: 'figures' },
      h('thead', {}, h('tr', {}, h('th', {}, ''), ...labels.map((l, i) => h('th', {}, i === 0 ? l : `${l} (difference from 1)`)))),
      h('tbody', {}, ...figureRows(runs)))));
  const plots = h('div', { class: 'plots', id: 'plots' });
  app.append(h('section', { class: 'card wide' }, h('h2', {}, 'Flights overlaid'),
    h('p', { class: 'note' }, 'Each run against its own mission time from lift-off; drag across a plot to zoom in, double-click to zoom out.'),
    plots));
  overlay(plots, runs, labels);
  document.body.dataset.ready = '1';
}
