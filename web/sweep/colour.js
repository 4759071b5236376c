// Insertion error to colour: green within a few km, through yellow, to red at
// a thousand km and beyond, on a logarithmic scale.
const STOPS = [
  [0.1, [26, 152, 80]],
  [3, [145, 207, 96]],
  [10, [254, 224, 139]],
  [100, [252, 141, 89]],
  [1000, [215, 48, 39]],
];
export const NO_CUTOFF = '#c4c4c4';
export const OUT_OF_REACH = '#d5cce6';  // every launch refused on the pad

export function errorColour(km) {
  if (km == null || !Number.isFinite(km)) return NO_CUTOFF;
  const v = Math.log10(Math.max(km, STOPS[0][0]));
  for (let i = 1; i < STOPS.length; i++) {
    const [k1, c1] = STOPS[i];
    const [k0, c0] = STOPS[i - 1];
    const a = Math.log10(k0), b = Math.log10(k1);
    if (v <= b || i === STOPS.length - 1) {
      const t = Math.min(1, Math.max(0, (v - a) / (b - a)));
      const c = c0.map((x, j) => Math.round(x + (c1[j] - x) * t));
      return `rgb(${c[0]}, ${c[1]}, ${c[2]})`;
    }
  }
  return NO_CUTOFF;
}

export const LEGEND = [0.1, 1, 10, 100, 1000];
