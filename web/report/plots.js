// The flight's plots against mission time, events marked, cursors linked.
import uPlot from 'uplot';
import { G0, h } from './format.js';

const COLORS = ['#1f5fa8', '#d1495b', '#2a9d8f', '#e9a23b', '#6d597a'];

// Each plot: its title, and series taken from trace columns (scaled), on one
// or two axes. A plot whose columns the trace lacks is left out.
export const PLOTS = [
  { id: 'altitude', title: 'Altitude', unit: 'km', series: [{ col: 'altitude_m', label: 'altitude', scale: 1e-3 }] },
  {
    id: 'speed', title: 'Speed', unit: 'm/s',
    series: [
      { col: 'surface_speed_ms', label: 'surface (air) speed' },
      { col: 'orbital_speed_ms', label: 'orbital speed' },
    ],
  },
  {
    id: 'q', title: 'Dynamic pressure and Mach', unit: 'kPa', unit2: 'Mach',
    series: [
      { col: 'dynamic_pressure_pa', label: 'dynamic pressure', scale: 1e-3 },
      { col: 'mach', label: 'Mach', axis: 2 },
    ],
  },
  {
    id: 'attitude', title: 'Pitch and heading', unit: 'deg',
    series: [
      { col: 'pitch_deg', label: 'pitch' },
      { col: 'heading_deg', label: 'heading' },
    ],
  },
  { id: 'throttle', title: 'Main throttle', unit: '%', series: [{ col: 'main_throttle', label: 'main throttle', scale: 100 }] },
  {
    id: 'acceleration', title: 'Acceleration felt on board', unit: 'g',
    series: [{ col: 'acceleration_ms2', label: 'acceleration', scale: 1 / G0 }],
  },
  { id: 'mass', title: 'Mass', unit: 't', series: [{ col: 'mass_kg', label: 'mass', scale: 1e-3 }] },
  {
    id: 'losses', title: 'Ascent losses from lift-off', unit: 'm/s',
    series: [
      { col: 'gravity_loss_ms', label: 'gravity' },
      { col: 'drag_loss_ms', label: 'drag' },
      { col: 'steering_loss_ms', label: 'steering' },
    ],
  },
  {
    id: 'alpha', title: 'Angle of attack and q·α', unit: 'deg', unit2: 'kPa·deg',
    series: [
      { col: 'angle_of_attack_deg', label: 'angle of attack' },
      { col: 'q_alpha_pa_deg', label: 'q·α', scale: 1e-3, axis: 2 },
    ],
  },
  {
    id: 'orbit', title: 'Orbit: apoapsis and periapsis', unit: 'km', target: true, floor: -200,
    series: [
      { col: 'apoapsis_m', label: 'apoapsis', scale: 1e-3 },
      { col: 'periapsis_m', label: 'periapsis', scale: 1e-3 },
    ],
  },
];

// Vertical lines at the timeline's events, labelled at the top.
function eventMarks(events) {
  return {
    hooks: {
      draw: [
        (u) => {
          const { ctx, bbox } = u;
          ctx.save();
          const px = devicePixelRatio;
          ctx.font = `${Math.round(10 * px)}px system-ui, sans-serif`;
          ctx.textBaseline = 'top';
          ctx.textAlign = 'left';  // uPlot leaves its axes' alignment set
          // Labels of events close together go on rows below one another.
          const rows = [];
          for (const e of events) {
            const x = Math.round(u.valToPos(e.x, 'x', true));
            if (x < bbox.left || x > bbox.left + bbox.width) continue;
            ctx.strokeStyle = e.kind === 'failure' || e.kind === 'hold' ? '#c0392b' : 'rgba(60,60,60,0.55)';
            ctx.setLineDash([4 * px, 3 * px]);
            ctx.lineWidth = px;
            ctx.beginPath();
            ctx.moveTo(x, bbox.top);
            ctx.lineTo(x, bbox.top + bbox.height);
            ctx.stroke();
            const w = ctx.measureText(e.short).width + 6 * px;
            let row = 0;
            while (rows[row] != null && rows[row] > x) ++row;
            rows[row] = x + w;
            ctx.fillStyle = 'rgba(255,255,255,0.8)';
            ctx.fillRect(x + 2 * px, bbox.top + (2 + 12 * row) * px, w - 2 * px, 12 * px);
            ctx.fillStyle = '#333';
            ctx.fillText(e.short, x + 4 * px, bbox.top + (3 + 12 * row) * px);
          }
          ctx.restore();
        },
      ],
    },
  };
}

// Lines at the target orbit's apoapsis and periapsis.
function targetLines(values) {
  return {
    hooks: {
      draw: [
        (u) => {
          const { ctx, bbox } = u;
          ctx.save();
          ctx.strokeStyle = '#2a9d8f';
          ctx.setLineDash([8 * devicePixelRatio, 4 * devicePixelRatio]);
          ctx.lineWidth = devicePixelRatio;
          for (const v of values) {
            const y = Math.round(u.valToPos(v, 'y', true));
            if (y < bbox.top || y > bbox.top + bbox.height) continue;
            ctx.beginPath();
            ctx.moveTo(bbox.left, y);
            ctx.lineTo(bbox.left + bbox.width, y);
            ctx.stroke();
          }
          ctx.restore();
        },
      ],
    },
  };
}

const SHORT = {
  liftoff: 'lift-off', maxq: 'max-q', cutoff: 'cut-off', hold: 'hold', failure: 'failure',
};

export function renderPlots(container, data) {
  const tr = data.trace;
  const col = (name) => {
    const i = tr.columns.indexOf(name);
    return i < 0 ? null : tr.data[i];
  };
  const time = col('time_s');
  // Mission time from lift-off; a run that never lifted off is shown against its own time.
  const flew = Number.isFinite(tr.liftoff);
  const zero = flew ? tr.liftoff : 0;
  const xLabel = flew ? 'mission time [s]' : 'simulation time [s]';
  const x = time.map((t) => t - zero);
  const events = data.timeline
    .filter((e) => e.kind !== 'message')
    .map((e) => ({ x: e.t - zero, kind: e.kind, short: SHORT[e.kind] || e.label.replace(/ separation| jettison| release/, '').toLowerCase() }));
  const sync = uPlot.sync('flight');
  // All cards first, then one layout to size them, then the plots.
  const wanted = [];
  for (const p of PLOTS) {
    const series = p.series.filter((s) => col(s.col));
    if (!series.length) continue;
    const plot = h('div', { class: 'plot', id: `plot-${p.id}` });
    container.append(h('section', { class: 'card plot-card' }, h('h3', {}, `${p.title} [${p.unit}]`), plot));
    wanted.push({ p, series, plot });
  }
  const widths = wanted.map(({ plot }) => Math.max(300, plot.clientWidth));
  const made = wanted.map(({ p, series, plot }, n) => {
    const ys = series.map((s) => col(s.col).map((v) => {
      if (v == null) return null;
      const y = v * (s.scale ?? 1);
      return p.floor != null && y < p.floor ? null : y;
    }));
    const opts = {
      width: widths[n],
      height: 240,
      cursor: { sync: { key: sync.key }, drag: { x: true, y: false } },
      legend: { live: true },
      scales: { x: { time: false } },
      axes: [
        { label: xLabel, labelSize: 20, size: 40 },
        { label: p.unit, labelSize: 20, size: 56 },
      ],
      series: [{ label: flew ? 'T+ [s]' : 't [s]', value: (u, v) => (v == null ? '–' : v.toFixed(1)) }],
      plugins: [eventMarks(events)],
    };
    series.forEach((s, k) => {
      opts.series.push({
        label: s.label,
        stroke: COLORS[k % COLORS.length],
        width: 1.5,
        scale: s.axis === 2 ? 'y2' : 'y',
        spanGaps: false,
        value: (u, v) => (v == null ? '–' : v.toFixed(2)),
      });
      if (s.axis === 2) opts.axes.push({ scale: 'y2', side: 1, label: p.unit2, labelSize: 20, size: 50, grid: { show: false } });
    });
    if (p.target && data.target) {
      const lines = [data.target.apogee_m, data.target.perigee_m].filter((v) => v != null).map((v) => v / 1000);
      opts.plugins.push(targetLines(lines));
    }
    return new uPlot(opts, [x, ...ys], plot);
  });
  let pending = 0;
  window.addEventListener('resize', () => {
    cancelAnimationFrame(pending);
    pending = requestAnimationFrame(() => {
      const w = made.map((u) => Math.max(300, u.root.parentElement.clientWidth));
      made.forEach((u, n) => u.setSize({ width: w[n], height: 240 }));
    });
  });
  return made;
}
