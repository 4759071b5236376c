// The world's land outline (Natural Earth 1:110m, from world-atlas), shared by
// the ground-track map and the globe.
import { feature, mesh } from 'topojson-client';
import land110 from 'world-atlas/land-110m.json';

export const land = feature(land110, land110.objects.land);
export const coast = mesh(land110, land110.objects.land);  // MultiLineString, [lon, lat] degrees
