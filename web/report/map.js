// The ground track on a map of the world's coastlines, with the launch site,
// the cut-off and where every part came down or will come down.
import { svg, svgMap, worldMap } from '../shared/worldmap.js';
import { latLng } from './format.js';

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
  let around;
  const lng0 = Math.min(...points.map((p) => p[0])), lng1 = Math.max(...points.map((p) => p[0]));
  const lat0 = Math.min(...points.map((p) => p[1])), lat1 = Math.max(...points.map((p) => p[1]));
  if (points.length && lng1 - lng0 <= 200) {
    const cx = (lng0 + lng1) / 2, cy = (lat0 + lat1) / 2;
    const halfW = Math.max((lng1 - lng0) / 2 + 8, 30), halfH = Math.max((lat1 - lat0) / 2 + 6, 15);
    around = [[cx - halfW, Math.max(cy - halfH, -89)], [cx + halfW, Math.min(cy + halfH, 89)]];
  }
  const map = worldMap(width, height, around ? { around, margin: 10 } : {});
  const { root, g } = svgMap(map, { cls: 'map', label: 'ground track', clipId: 'map-clip', sea: true });
  if (track.length > 1) g.append(svg('path', { d: map.path({ type: 'LineString', coordinates: thin(track) }), class: 'track' }, 'ground track'));
  const placed = [];
  for (const m of marks) {
    const p = map.toScreen(m.lng, m.lat);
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
  container.append(root);
  return { track };
}
