// The ground-track map: land, graticule, each vessel where it is and the
// focus vessel's track, on the whole world's map. Tracks are kept within a
// fixed number of points (older ones thinned); each pass round the Earth is
// drawn fainter than the one after it, so the present one stands out.
import { graticule30, land, worldMap } from '../shared/worldmap.js';
import { ThinnedColumns } from './thin.js';

const PASS_FADE = 0.6;  // opacity of a pass relative to the next one

export function groundMap() {
  const canvas = document.getElementById('map');
  const ctx = canvas.getContext('2d');
  let W = 0, H = 0;
  let map = null;
  const tracks = new Map();  // vessel -> ThinnedColumns of lon, lat
  const bg = document.createElement('canvas');
  let lastState = null;

  // The background is drawn once per size.
  const drawBackground = () => {
    bg.width = W; bg.height = H;
    const b = bg.getContext('2d');
    b.fillStyle = '#0b2340'; b.fillRect(0, 0, W, H);
    b.strokeStyle = '#25496e'; b.lineWidth = 0.5;
    map.trace(b, graticule30); b.stroke();
    b.fillStyle = '#3d5f3a';
    map.trace(b, land); b.fill('evenodd');
  };
  const resize = () => {
    const w = Math.max(100, Math.floor(canvas.clientWidth));
    if (w === W) return;
    W = w; H = Math.floor(w / 2);
    canvas.width = W; canvas.height = H;
    map = worldMap(W, H);
    drawBackground();
    if (lastState) draw(lastState);
  };

  // The track in passes: a new one begins where it crosses the date line going east.
  const drawTrack = (track) => {
    const [lons, lats] = track.cols;
    const passes = [[]];
    for (let i = 0; i < lons.length; i += 1) {
      if (i > 0 && lons[i] - lons[i - 1] < -180) passes.push([]);
      passes.at(-1).push(i);
    }
    ctx.strokeStyle = '#ffcc33'; ctx.lineWidth = 1.5;
    passes.forEach((pass, k) => {
      ctx.globalAlpha = Math.max(0.12, PASS_FADE ** (passes.length - 1 - k));
      ctx.beginPath();
      pass.forEach((i, j) => {
        const [x, y] = map.toScreen(lons[i], lats[i]);
        // A jump across the date line (going west) starts a new piece too.
        if (j === 0 || Math.abs(lons[i] - lons[pass[j - 1]]) > 180) ctx.moveTo(x, y); else ctx.lineTo(x, y);
      });
      ctx.stroke();
    });
    ctx.globalAlpha = 1;
  };

  function draw(state) {
    lastState = state;
    if (!W) return;
    ctx.drawImage(bg, 0, 0);
    const track = tracks.get(state.focus);
    if (track) drawTrack(track);
    ctx.font = '11px system-ui, sans-serif';
    for (const v of state.vessels) {
      if (v.lat === null || v.lon === null) continue;
      const [x, y] = map.toScreen(v.lon, v.lat);
      ctx.fillStyle = v.name === state.focus ? '#ffcc33' : v.landed ? '#ff7043' : '#e0e0e0';
      ctx.beginPath(); ctx.arc(x, y, v.name === state.focus ? 3.5 : 2.5, 0, 2 * Math.PI); ctx.fill();
    }
    const f = state.vessels.find((v) => v.name === state.focus);
    if (f && f.lat !== null) {
      const [x, y] = map.toScreen(f.lon, f.lat);
      const w = ctx.measureText(f.name).width;
      ctx.fillStyle = '#ffcc33';
      ctx.fillText(f.name, Math.min(x + 5, W - w - 2), Math.max(y - 5, 11));
    }
  }

  new ResizeObserver(resize).observe(canvas);
  resize();
  return {
    add(s) {
      if (s.lat === null || s.lon === null) return;
      if (!tracks.has(s.vessel)) tracks.set(s.vessel, new ThinnedColumns(2));
      tracks.get(s.vessel).push([s.lon, s.lat]);
    },
    clear() { tracks.clear(); },
    draw,
  };
}
