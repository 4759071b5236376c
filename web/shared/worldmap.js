// The world map every page draws on: an equirectangular projection fitted to
// the drawing's size, the land (Natural Earth 1:110m, from world-atlas) and a
// graticule, drawn into an SVG path or a canvas context by one path generator,
// so that nothing is projected by hand.
import { geoEquirectangular, geoGraticule, geoGraticule10, geoPath } from 'd3-geo';
import { feature, mesh } from 'topojson-client';
import land110 from 'world-atlas/land-110m.json';

export const land = feature(land110, land110.objects.land);
export const coast = mesh(land110, land110.objects.land);  // MultiLineString, [lon, lat] degrees
const graticule10 = geoGraticule10();
// Meridians and parallels every 30 degrees, the parallels short of the poles.
export const graticule30 = geoGraticule().step([30, 30])();

// A map `width` by `height`: the whole Earth, or, given `around` ([[west,
// south], [east, north]] in degrees), that box inside a `margin`.
export function worldMap(width, height, { around, margin = 0 } = {}) {
  const projection = geoEquirectangular();
  if (around) {
    projection.fitExtent([[margin, margin], [width - margin, height - margin]], { type: 'MultiPoint', coordinates: around });
  } else {
    projection.fitSize([width, height], { type: 'Sphere' });
  }
  return {
    width,
    height,
    toScreen: (lon, lat) => projection([lon, lat]),
    // SVG path data; lines and shapes across the date line are cut there.
    path: geoPath(projection),
    // Traces `object` as a new path on a canvas context, for the caller to fill or stroke.
    trace(ctx, object) {
      ctx.beginPath();
      geoPath(projection, ctx)(object);
    },
  };
}

const SVG = 'http://www.w3.org/2000/svg';

// An SVG element with its attributes and, given `title`, the text a pointer shows.
export function svg(tag, attrs = {}, title) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (title != null) {
    const t = document.createElementNS(SVG, 'title');
    t.textContent = title;
    e.append(t);
  }
  return e;
}

// The map as an SVG: graticule and land (over a sea, if asked) in a group
// clipped to the frame, into which the caller draws the rest.
export function svgMap(map, { cls, label, clipId, sea = false }) {
  const { width, height } = map;
  const root = svg('svg', { viewBox: `0 0 ${width} ${height}`, class: cls, role: 'img', 'aria-label': label });
  const clip = svg('clipPath', { id: clipId });
  clip.append(svg('rect', { x: 0, y: 0, width, height }));
  root.append(clip);
  const g = svg('g', { 'clip-path': `url(#${clipId})` });
  if (sea) g.append(svg('rect', { x: 0, y: 0, width, height, class: 'sea' }));
  g.append(svg('path', { d: map.path(graticule10), class: 'graticule' }));
  g.append(svg('path', { d: map.path(land), class: 'land' }));
  root.append(g);
  return { root, g };
}
