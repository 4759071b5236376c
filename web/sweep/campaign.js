// The campaign of a dispersed sweep: how the insertion spreads (histograms and
// cumulative curves), which drawn value moves each outcome most (Spearman's
// rank correlation, and a scatter plot of the strongest pair), where each
// part came down with its 1- and 3-sigma ellipses, and the launches worth
// flying again, each with the command that does.
import uPlot from 'uplot';
import { svg, svgMap, worldMap } from '../shared/worldmap.js';
import { flyCommand } from './map.js';

const PALETTE = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#8c564b', '#e377c2', '#17becf', '#7f7f7f'];
const LABELS = {
  apogee_err_km: 'apogee error [km]',
  perigee_err_km: 'perigee error [km]',
  inc_err_deg: 'inclination error [deg]',
  propellant_kg: 'propellant left at cut-off [kg]',
  reached: 'orbit reached',
};

function el(tag, attrs = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  for (const c of children) e.append(c);
  return e;
}

// Bins by the Freedman-Diaconis rule, between 5 and 60 of them.
export function histogram(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length, lo = v[0], hi = v[n - 1];
  if (!(hi > lo)) return { edges: [lo - 0.5, lo + 0.5], counts: [n] };
  const iqr = v[Math.floor(0.75 * (n - 1))] - v[Math.floor(0.25 * (n - 1))];
  const width = iqr > 0 ? 2 * iqr / Math.cbrt(n) : (hi - lo) / 10;
  const bins = Math.max(5, Math.min(60, Math.ceil((hi - lo) / width)));
  const step = (hi - lo) / bins;
  const counts = new Array(bins).fill(0);
  for (const x of v) counts[Math.min(bins - 1, Math.floor((x - lo) / step))]++;
  return { edges: Array.from({ length: bins + 1 }, (_, i) => lo + i * step), counts };
}

function spreadChart(name, values, width) {
  const { edges, counts } = histogram(values);
  const mids = counts.map((_, i) => (edges[i] + edges[i + 1]) / 2);
  const sorted = [...values].sort((a, b) => a - b);
  // The cumulative share at each bin's upper edge, drawn as a step curve.
  const cum = mids.map((_, i) => sorted.filter((x) => x <= edges[i + 1]).length / sorted.length);
  const plot = el('div', { class: 'plot' });
  const fig = el('figure', { class: 'chart', 'data-outcome': name },
    el('figcaption', {}, `${LABELS[name] || name}: ${values.length} launches (bars), the share up to each value (red)`), plot);
  const bars = uPlot.paths.bars({ size: [0.92, 100] });
  new uPlot({
    width,
    height: 220,
    legend: { show: false },
    scales: { x: { time: false }, n: { range: (u, min, max) => [0, Math.max(1, max) * 1.08] }, c: { range: [0, 1] } },
    axes: [
      { label: LABELS[name] || name, stroke: '#333' },
      { scale: 'n', label: 'launches', stroke: '#333', size: 48 },
      { scale: 'c', side: 1, label: 'cumulative', stroke: '#333', grid: { show: false }, size: 48 },
    ],
    series: [
      {},
      { label: 'launches', scale: 'n', paths: bars, fill: '#6d9ecf', stroke: '#3d6e9f', points: { show: false } },
      { label: 'cumulative', scale: 'c', stroke: '#c0392b', width: 2, paths: uPlot.paths.stepped({ align: 1 }), points: { show: false } },
    ],
  }, [mids, counts, cum], plot);
  return fig;
}

function sensitivityTable(c) {
  const rows = c.sensitivity.slice(0, 30).map(([p, o, rho, n]) => el('tr', {},
    el('td', {}, p), el('td', {}, LABELS[o] || o),
    el('td', { class: 'num' }, rho.toFixed(3)),
    el('td', { class: 'bar' }, el('i', { style: `width:${Math.round(Math.abs(rho) * 130)}px;background:${rho < 0 ? '#c0392b' : '#2e86c1'}` })),
    el('td', { class: 'num' }, String(n))));
  return el('table', { id: 'sensitivity' },
    el('thead', {}, el('tr', {}, el('th', {}, 'drawn parameter'), el('th', {}, 'outcome'), el('th', {}, 'rank correlation'),
      el('th', {}, ''), el('th', {}, 'launches'))),
    el('tbody', {}, ...rows));
}

function scatterChart(c, width) {
  const [p, o, rho] = c.sensitivity[0];
  const order = c.scatter.x.map((_, i) => i).sort((a, b) => c.scatter.x[a] - c.scatter.x[b]);
  const xs = order.map((i) => c.scatter.x[i]), ys = order.map((i) => c.scatter.y[i]);
  const plot = el('div', { class: 'plot' });
  new uPlot({
    width,
    height: 300,
    legend: { show: false },
    scales: { x: { time: false } },
    axes: [{ label: `draw.${p}`, stroke: '#333' }, { label: LABELS[o] || o, stroke: '#333', size: 56 }],
    series: [{}, { stroke: '#0000', points: { show: true, size: 5, fill: '#2e86c1', stroke: '#2e86c1' }, paths: () => null }],
  }, [xs, ys], plot);
  return el('figure', { class: 'chart', id: 'scatter' },
    el('figcaption', {}, `The strongest: ${p} against ${LABELS[o] || o} (ρ = ${rho.toFixed(3)})`), plot);
}

function impactMap(c) {
  const width = 900, height = 450;
  const all = [];
  for (const g of c.impacts) all.push(...g.points, ...g.sigma3);
  const lats = all.map((p) => p[0]), lngs = all.map((p) => p[1]);
  const cx = (Math.min(...lngs) + Math.max(...lngs)) / 2, cy = (Math.min(...lats) + Math.max(...lats)) / 2;
  const halfW = Math.max((Math.max(...lngs) - Math.min(...lngs)) / 2 * 1.15, 2);
  const halfH = Math.max((Math.max(...lats) - Math.min(...lats)) / 2 * 1.15, 1);
  const map = worldMap(width, height, { around: [[cx - halfW, cy - halfH], [cx + halfW, cy + halfH]], margin: 10 });
  const { root, g } = svgMap(map, { cls: 'impacts', label: 'impact points', clipId: 'impact-clip' });
  const keys = el('div', { class: 'legend' });
  c.impacts.forEach((grp, i) => {
    const colour = PALETTE[i % PALETTE.length];
    const ring = (pts) => ({ type: 'Polygon', coordinates: [[...pts, pts[0]].map(([la, lo]) => [lo, la]).reverse()] });
    if (grp.sigma1.length) {
      g.append(svg('path', { d: map.path(ring(grp.sigma3)), class: 'sigma3', stroke: colour }, `${grp.cls}: 3-sigma`));
      g.append(svg('path', { d: map.path(ring(grp.sigma1)), class: 'sigma1', stroke: colour, fill: colour }, `${grp.cls}: 1-sigma`));
    }
    grp.points.forEach(([la, lo], k) => {
      const q = map.toScreen(lo, la);
      g.append(svg('circle', { cx: q[0], cy: q[1], r: 2.6, fill: colour, class: 'impact', 'data-cls': grp.cls },
        `${grp.cls} of launch ${grp.launches[k]}: ${la.toFixed(4)}°, ${lo.toFixed(4)}°`));
    });
    keys.append(el('span', { class: 'key' }, el('i', { style: `background:${colour}` }),
      `${grp.cls} (${grp.points.length})`));
  });
  keys.append(el('span', { class: 'key' }, 'shaded: 1-sigma ellipse · dashed: 3-sigma'));
  return el('div', {}, keys, root);
}

function outlierTable(c, spec) {
  return el('table', { id: 'outliers' },
    el('thead', {}, el('tr', {}, el('th', {}, 'launch'), el('th', {}, 'why'), el('th', {}, 'fly it again'))),
    el('tbody', {}, ...c.outliers.map(([n, why]) => el('tr', {},
      el('td', { class: 'num' }, String(n)), el('td', {}, why), el('td', {}, el('code', {}, flyCommand(spec, n)))))));
}

export function campaignSections(data) {
  const c = data.campaign;
  const out = [];
  const spreads = Object.entries(c.spread).filter(([, v]) => v.length > 0);
  if (spreads.length) {
    const charts = el('div', { class: 'charts' });
    for (const [name, values] of spreads) charts.append(spreadChart(name, values, 420));
    out.push(el('h2', {}, 'Spread of the insertion'), charts);
  }
  if (c.sensitivity.length) {
    out.push(el('h2', {}, 'What moves the outcomes'),
      el('p', {}, 'Each drawn parameter against each outcome, by Spearman’s rank correlation, strongest first.'),
      sensitivityTable(c), scatterChart(c, 640));
  }
  if (c.impacts.length) {
    const links = [];
    if (data.exports.kml) links.push(' Also as ', el('a', { href: data.exports.kml }, 'KML'));
    if (data.exports.geojson) links.push(' and ', el('a', { href: data.exports.geojson }, 'GeoJSON'), '.');
    out.push(el('h2', {}, 'Where the parts came down'), el('p', {}, 'Each part’s impact points.', ...links), impactMap(c));
  }
  if (c.outliers.length) out.push(el('h2', {}, 'Launches to look at'), outlierTable(c, data.spec));
  return out;
}
