// The ground track on a map of the world's coastlines, with the launch site,
// the cut-off and where every part came down or will come down.
import { geoEquirectangular, geoGraticule10, geoPath } from 'd3-geo';
import { feature } from 'topojson-client';
import land110 from 'world-atlas/land-110m.json';
import { latLng } from './format.js';

const SVG = 'http://www.w3.org/2000/svg';
const land = feature(land110, land110.objects.land);

function svg(tag, attrs = {}, text) {
  const el = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
  if (text != null) {
    const t = document.createElementNS(SVG, 'title');
    t.textContent = text;
    el.append(t);
  }
  return el;
}

// The track with a point at most every 0.05 degrees: finer than the map shows.
function thin(track) {
  let last = track[0];
  return track.filter((q, i) => {
    const keep = i === 0 || i === track.length - 1 || Math.abs(q[0] - last[0]) + Math.abs(q[1] - last[1]) > 0.05;
    if (keep) last = q;
    return keep;
  });
}

export function renderMap(container, data, marks) {
  const width = 960, height = 480;
  const tr = data.trace;
  const lat = tr.data[tr.columns.indexOf('latitude_deg')];
  const lng = tr.data[tr.columns.indexOf('longitude_deg')];
  const track = [];
  if (lat && lng) for (let i = 0; i < lat.length; ++i) if (lat[i] != null && lng[i] != null) track.push([lng[i], lat[i]]);

  // Fit the map to what there is to see, no closer than a continent.
  const points = track.concat(marks.map((m) => [m.lng, m.lat]));
  const projection = geoEquirectangular();
  let lng0 = Math.min(...points.map((p) => p[0])), lng1 = Math.max(...points.map((p) => p[0]));
  let lat0 = Math.min(...points.map((p) => p[1])), lat1 = Math.max(...points.map((p) => p[1]));
  if (!points.length || lng1 - lng0 > 200) {
    projection.fitSize([width, height], { type: 'Sphere' });
  } else {
    const cx = (lng0 + lng1) / 2, cy = (lat0 + lat1) / 2;
    const halfW = Math.max((lng1 - lng0) / 2 + 8, 30), halfH = Math.max((lat1 - lat0) / 2 + 6, 15);
    const box = {
      type: 'MultiPoint',
      coordinates: [[cx - halfW, Math.max(cy - halfH, -89)], [cx + halfW, Math.min(cy + halfH, 89)]],
    };
    projection.fitExtent([[10, 10], [width - 10, height - 10]], box);
  }
  const path = geoPath(projection);
  const root = svg('svg', { viewBox: `0 0 ${width} ${height}`, class: 'map', role: 'img', 'aria-label': 'ground track' });
  const defs = svg('clipPath', { id: 'map-clip' });
  defs.append(svg('rect', { x: 0, y: 0, width, height }));
  root.append(defs);
  const g = svg('g', { 'clip-path': 'url(#map-clip)' });
  g.append(svg('rect', { x: 0, y: 0, width, height, class: 'sea' }));
  g.append(svg('path', { d: path(geoGraticule10()), class: 'graticule' }));
  g.append(svg('path', { d: path(land), class: 'land' }));
  if (track.length > 1) g.append(svg('path', { d: path({ type: 'LineString', coordinates: thin(track) }), class: 'track' }, 'ground track'));
  const placed = [];
  for (const m of marks) {
    const p = projection([m.lng, m.lat]);
    if (!p) continue;
    const title = `${m.label}: ${latLng(m.lat, m.lng)}`;
    if (m.kind === 'impact' || m.kind === 'landed') {
      const s = 5;
      g.append(svg('path', {
        d: `M${p[0] - s},${p[1] - s}L${p[0] + s},${p[1] + s}M${p[0] - s},${p[1] + s}L${p[0] + s},${p[1] - s}`,
        class: `mark ${m.kind}`,
      }, title));
    } else {
      g.append(svg('circle', { cx: p[0], cy: p[1], r: 5, class: `mark ${m.kind}` }, title));
    }
    if (m.name) {
      // Parts that come down together would write over each other's names.
      let y = p[1] + 4;
      while (placed.some((q) => Math.abs(q[0] - p[0]) < 90 && Math.abs(q[1] - y) < 13)) y += 13;
      placed.push([p[0], y]);
      const t = svg('text', { x: p[0] + 8, y, class: 'mark-label' });
      t.textContent = m.name;
      g.append(t);
    }
  }
  root.append(g);
  container.append(root);
  return { track };
}
