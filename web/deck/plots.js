// Live plots of the focus vessel against mission time, one series per vessel
// so that switching the focus shows that vessel's own history.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';

const charts = [
  { title: 'Altitude', series: [['altitude [km]', (s) => s.alt / 1000, '#4fc3f7']] },
  { title: 'Speed', series: [['surface [m/s]', (s) => s.vsurf, '#81c784'], ['orbital [m/s]', (s) => s.vorb, '#ffb74d']] },
  { title: 'Dynamic pressure and Mach', series: [['q [kPa]', (s) => s.q / 1000, '#e57373'], ['Mach', (s) => s.mach, '#ba68c8']] },
  { title: 'Pitch and heading', series: [['pitch [deg]', (s) => s.pitch, '#fff176'], ['heading [deg]', (s) => s.hdg, '#4db6ac']] },
  { title: 'Main throttle', series: [['throttle', (s) => s.thr, '#f06292']] },
  { title: 'Mass', series: [['mass [t]', (s) => s.mass / 1000, '#90a4ae']] },
];

const xOf = (s) => (s.met ?? s.t);

export function plots() {
  const host = document.getElementById('plots');
  const byVessel = new Map();  // name -> arrays per chart: [x, y1, y2...]
  const views = charts.map((c) => {
    const div = document.createElement('div');
    div.className = 'plot';
    host.append(div);
    const opts = {
      title: c.title, width: 300, height: 150,
      scales: { x: { time: false } },
      legend: { show: true },
      axes: [{ stroke: '#aaa', grid: { stroke: '#333' } }, { stroke: '#aaa', grid: { stroke: '#333' }, size: 55 }],
      series: [{ label: 'MET [s]' }, ...c.series.map(([label, , stroke]) => ({ label, stroke, width: 1.5, spanGaps: true }))],
    };
    return new uPlot(opts, [[], ...c.series.map(() => [])], div);
  });
  let shown = null;
  let dirty = false;
  const data = (name) => {
    if (!byVessel.has(name)) byVessel.set(name, charts.map((c) => [[], ...c.series.map(() => [])]));
    return byVessel.get(name);
  };
  return {
    add(s) {
      const d = data(s.vessel);
      charts.forEach((c, i) => {
        d[i][0].push(xOf(s));
        c.series.forEach(([, f], k) => { const y = f(s); d[i][k + 1].push(Number.isFinite(y) ? y : null); });
      });
      if (s.vessel === shown) dirty = true;
    },
    // Redrawn at most once per state, with the focus vessel's data.
    show(focus) {
      if (focus !== shown) { shown = focus; dirty = true; }
      if (!dirty || !focus) return;
      const d = data(focus);
      views.forEach((v, i) => v.setData(d[i]));
      dirty = false;
    },
    clear() { byVessel.clear(); dirty = true; },
    points(name) { return byVessel.get(name)?.[0][0].length ?? 0; },
  };
}
