// The ground-track map: land, graticule, each vessel where it is and the
// focus vessel's track, on a plate carrée projection.
import { land } from './geo.js';

export function groundMap() {
  const canvas = document.getElementById('map');
  const ctx = canvas.getContext('2d');
  const W = canvas.width, H = canvas.height;
  const px = (lon, lat) => [((lon + 180) / 360) * W, ((90 - lat) / 180) * H];
  const tracks = new Map();  // vessel -> [[lon, lat]...]

  // The background is drawn once.
  const bg = document.createElement('canvas');
  bg.width = W; bg.height = H;
  const b = bg.getContext('2d');
  b.fillStyle = '#0b2340'; b.fillRect(0, 0, W, H);
  b.strokeStyle = '#25496e'; b.lineWidth = 0.5;
  for (let lon = -180; lon <= 180; lon += 30) { b.beginPath(); b.moveTo(...px(lon, 90)); b.lineTo(...px(lon, -90)); b.stroke(); }
  for (let lat = -60; lat <= 60; lat += 30) { b.beginPath(); b.moveTo(...px(-180, lat)); b.lineTo(...px(180, lat)); b.stroke(); }
  b.fillStyle = '#3d5f3a';
  for (const f of land.features) {
    const polys = f.geometry.type === 'Polygon' ? [f.geometry.coordinates] : f.geometry.coordinates;
    for (const poly of polys) {
      b.beginPath();
      for (const ring of poly) ring.forEach(([lon, lat], i) => (i ? b.lineTo(...px(lon, lat)) : b.moveTo(...px(lon, lat))));
      b.fill('evenodd');
    }
  }

  return {
    add(s) {
      if (s.lat === null || s.lon === null) return;
      if (!tracks.has(s.vessel)) tracks.set(s.vessel, []);
      tracks.get(s.vessel).push([s.lon, s.lat]);
    },
    clear() { tracks.clear(); },
    draw(state) {
      ctx.drawImage(bg, 0, 0);
      const track = tracks.get(state.focus) ?? [];
      ctx.strokeStyle = '#ffcc33'; ctx.lineWidth = 1.5;
      ctx.beginPath();
      track.forEach(([lon, lat], i) => {
        const [x, y] = px(lon, lat);
        // A jump across the date line starts a new piece.
        if (i === 0 || Math.abs(lon - track[i - 1][0]) > 180) ctx.moveTo(x, y); else ctx.lineTo(x, y);
      });
      ctx.stroke();
      ctx.font = '10px sans-serif';
      for (const v of state.vessels) {
        if (v.lat === null || v.lon === null) continue;
        const [x, y] = px(v.lon, v.lat);
        ctx.fillStyle = v.name === state.focus ? '#ffcc33' : v.landed ? '#ff7043' : '#e0e0e0';
        ctx.beginPath(); ctx.arc(x, y, v.name === state.focus ? 3.5 : 2.5, 0, 2 * Math.PI); ctx.fill();
      }
      const f = state.vessels.find((v) => v.name === state.focus);
      if (f && f.lat !== null) {
        const [x, y] = px(f.lon, f.lat);
        ctx.fillStyle = '#ffcc33';
        ctx.fillText(f.name, Math.min(x + 5, W - 60), Math.max(y - 5, 10));
      }
    },
  };
}
