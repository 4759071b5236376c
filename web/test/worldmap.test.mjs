// The shared world map without a browser: where the projection puts places,
// how a box is fitted, and that lines across the date line are cut there, on
// SVG paths and on a canvas context alike.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as esbuild from 'esbuild';

// Bundled as the pages are, so the land's JSON loads as it does there.
const { outputFiles: [bundle] } = await esbuild.build({
  entryPoints: ['shared/worldmap.js'], bundle: true, write: false, format: 'esm', platform: 'node',
  loader: { '.json': 'json' }, logLevel: 'warning',
});
const { worldMap, land, graticule30 } = await import(`data:text/javascript;base64,${Buffer.from(bundle.text).toString('base64')}`);

const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1e-6, `${what}: ${a} is not ${b}`);

// A canvas context that records the path it is given, piece by piece.
function recorder() {
  const pieces = [];
  return {
    pieces,
    beginPath() { pieces.length = 0; },
    moveTo(x, y) { pieces.push([[x, y]]); },
    lineTo(x, y) { pieces.at(-1).push([x, y]); },
    closePath() {},
  };
}

test('the whole world fills the frame, longitude -180 at the left edge and north at the top', () => {
  for (const [w, h] of [[960, 480], [2048, 1024], [100, 50]]) {
    const map = worldMap(w, h);
    for (const [lon, lat] of [[-180, 90], [180, -90], [0, 0], [-77.5, 28.6], [135, -45]]) {
      const [x, y] = map.toScreen(lon, lat);
      near(x, ((lon + 180) / 360) * w, `x of ${lon},${lat} on ${w}x${h}`);
      near(y, ((90 - lat) / 180) * h, `y of ${lon},${lat} on ${w}x${h}`);
    }
  }
});

test('a box is fitted inside the margin, centred, whole in both directions', () => {
  const around = [[-90, 20], [-30, 40]];  // 60 by 20 degrees: as wide as the frame allows
  const map = worldMap(900, 450, { around, margin: 10 });
  const [x0, y0] = map.toScreen(-90, 40), [x1, y1] = map.toScreen(-30, 20);
  near(x0, 10, 'west edge');
  near(x1, 890, 'east edge');
  near((y0 + y1) / 2, 225, 'centred up and down');
  near((x1 - x0) / 60, (y1 - y0) / 20, 'the same scale both ways');
});

test('a line across the date line is cut there, not drawn across the map', () => {
  const line = { type: 'LineString', coordinates: [[170, 10], [-170, 12]] };
  const map = worldMap(360, 180);
  assert.equal(map.path(line).match(/M/g).length, 2, map.path(line));
  const ctx = recorder();
  map.trace(ctx, line);
  assert.equal(ctx.pieces.length, 2);
  for (const piece of ctx.pieces) {
    const xs = piece.map(([x]) => x);
    assert.ok(Math.max(...xs) - Math.min(...xs) <= 10 + 1e-6, `a piece spans ${Math.min(...xs)}..${Math.max(...xs)}`);
  }
});

test('land and graticule trace inside the frame on a canvas', () => {
  const map = worldMap(720, 360);
  const ctx = recorder();
  map.trace(ctx, land);
  const points = ctx.pieces.flat();
  assert.ok(ctx.pieces.length > 100, `${ctx.pieces.length} land outlines`);
  for (const [x, y] of points) assert.ok(x >= -1e-6 && x <= 720 + 1e-6 && y >= -1e-6 && y <= 360 + 1e-6, `${x},${y} off the map`);
  // Antarctica reaches the bottom edge; nothing lies above the Arctic's northernmost land.
  assert.ok(points.some(([, y]) => Math.abs(y - 360) < 1e-6), 'Antarctica closes along the bottom edge');
  assert.ok(Math.min(...points.map(([, y]) => y)) > (90 - 84) * 2 - 1, 'no land north of 84 degrees');

  map.trace(ctx, graticule30);
  const vertical = ctx.pieces.filter((p) => p.every(([x]) => Math.abs(x - p[0][0]) < 1e-6));
  const horizontal = ctx.pieces.filter((p) => p.every(([, y]) => Math.abs(y - p[0][1]) < 1e-6));
  assert.deepEqual(horizontal.map((p) => Math.round(p[0][1])).sort((a, b) => a - b), [60, 120, 180, 240, 300]);
  assert.ok(vertical.length >= 12, `${vertical.length} meridians`);
  for (const p of vertical) {
    assert.equal(Math.round(p[0][0]) % 60, 0, `a meridian at x ${p[0][0]}`);
    const ys = p.map(([, y]) => y);
    assert.ok(Math.min(...ys) < 0.01 && Math.max(...ys) > 359.99, `the meridian at x ${p[0][0]} runs pole to pole`);
  }
});
