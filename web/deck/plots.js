// Live plots of the focus vessel against mission time, one history per vessel
// so that switching the focus shows that vessel's own. Each history is kept
// within a fixed number of points (older ones thinned), so a run of any length
// draws as fast as a short one.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import { ThinnedColumns } from './thin.js';

// The columns kept per sample: mission time first.
const fields = [
  (s) => s.met ?? s.t, (s) => s.alt / 1000, (s) => s.vsurf, (s) => s.vorb, (s) => s.q / 1000, (s) => s.mach,
  (s) => s.pitch, (s) => s.hdg, (s) => s.thr, (s) => s.mass / 1000,
];
// Each chart: its series as [label, column, colour, scale].
const charts = [
  { title: 'Altitude', series: [['altitude [km]', 1, '#4fc3f7', 'y']] },
  { title: 'Speed', series: [['surface [m/s]', 2, '#81c784', 'y'], ['orbital [m/s]', 3, '#ffb74d', 'y']] },
  { title: 'Dynamic pressure and Mach', series: [['q [kPa]', 4, '#e57373', 'y'], ['Mach', 5, '#ba68c8', 'mach']] },
  { title: 'Pitch and heading', series: [['pitch [deg]', 6, '#fff176', 'y'], ['heading [deg]', 7, '#4db6ac', 'y']] },
  { title: 'Main throttle', series: [['throttle', 8, '#f06292', 'y']] },
  { title: 'Mass', series: [['mass [t]', 9, '#90a4ae', 'y']] },
];

// Tick labels with as many decimals as the spacing of the ticks needs, so a
// small range never reads "0, 0, 0".
const ticks = (u, splits, axis, space, incr) => {
  const d = Math.min(6, Math.max(0, -Math.floor(Math.log10(incr || 1))));
  return splits.map((v) => (v === null ? '' : v.toFixed(d)));
};
const axis = (scale, side = 3) => ({
  scale, side, stroke: '#b8c4d0', values: ticks, size: 48, gap: 3, space: side === 2 ? 40 : 18, font: '11px system-ui, sans-serif',
  grid: { stroke: side === 3 ? '#2c3744' : 'transparent', width: 1 }, ticks: { stroke: '#3b4b5c', width: 1 },
});

export function plots() {
  const host = document.getElementById('plots');
  const byVessel = new Map();  // name -> ThinnedColumns
  const views = charts.map((c) => {
    const div = document.createElement('div');
    div.className = 'plot';
    host.append(div);
    const twin = c.series.some(([, , , scale]) => scale !== 'y');
    const opts = {
      title: c.title, width: 300, height: 120,
      scales: { x: { time: false } },
      legend: { show: true, live: false },
      cursor: { show: false },
      axes: [{ ...axis('x', 2), size: 30, label: undefined }, axis('y'), ...(twin ? [axis('mach', 1)] : [])],
      series: [{ label: 'MET [s]' }, ...c.series.map(([label, , stroke, scale]) => ({ label, stroke, scale, width: 1.5, spanGaps: true }))],
    };
    return { chart: new uPlot(opts, [[], ...c.series.map(() => [])], div), div };
  });
  // Each plot fills its cell of the panel, its title and legend included.
  const fit = () => {
    for (const { chart, div } of views) {
      const extra = div.querySelector('.u-title').offsetHeight + div.querySelector('.u-legend').offsetHeight;
      const width = Math.max(120, Math.floor(div.clientWidth)), height = Math.max(60, Math.floor(div.clientHeight - extra));
      if (chart.width !== width || chart.height !== height) chart.setSize({ width, height });
    }
  };
  new ResizeObserver(fit).observe(host);
  let shown = null;
  let dirty = false;
  const data = (name) => {
    if (!byVessel.has(name)) byVessel.set(name, new ThinnedColumns(fields.length));
    return byVessel.get(name);
  };
  return {
    add(s) {
      data(s.vessel).push(fields.map((f) => { const y = f(s); return Number.isFinite(y) ? y : null; }));
      if (s.vessel === shown) dirty = true;
    },
    // Redrawn at most once per state, with the focus vessel's data.
    show(focus) {
      if (focus !== shown) { shown = focus; dirty = true; }
      if (!dirty || !focus) return;
      const { cols } = data(focus);
      views.forEach((v, i) => v.chart.setData([cols[0], ...charts[i].series.map(([, col]) => cols[col])]));
      dirty = false;
    },
    clear() { byVessel.clear(); dirty = true; },
    points(name) { return byVessel.get(name)?.length ?? 0; },
    // The last mission time plotted for a vessel.
    lastX(name) { const c = byVessel.get(name)?.cols[0]; return c?.length ? c[c.length - 1] : null; },
  };
}
