// Numbers as the page shows them.

export const G0 = 9.80665; // m/s2 per g

export function fixed(x, digits = 1) {
  return x == null || !Number.isFinite(x) ? '–' : x.toLocaleString('en-GB', {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  });
}

export const km = (m, digits = 1) => (m == null ? '–' : fixed(m / 1000, digits));

// Mission time as T-mm:ss before lift-off and T+mm:ss after (h:mm:ss past an hour).
export function missionTime(s) {
  if (s == null || !Number.isFinite(s)) return '–';
  // Rounded first, so that 119.98 s reads 02:00.0 and not 01:60.0.
  let t = Math.round(Math.abs(s) * 10) / 10;
  const sign = s < 0 && t > 0 ? 'T-' : 'T+';
  const h = Math.floor(t / 3600);
  t -= h * 3600;
  const m = Math.floor(t / 60);
  const sec = t - m * 60;
  const ss = sec.toFixed(1).padStart(4, '0');
  return h > 0 ? `${sign}${h}:${String(m).padStart(2, '0')}:${ss}` : `${sign}${String(m).padStart(2, '0')}:${ss}`;
}

export function latLng(lat, lng) {
  if (lat == null || lng == null) return '–';
  const ns = lat >= 0 ? 'N' : 'S';
  const ew = lng >= 0 ? 'E' : 'W';
  return `${fixed(Math.abs(lat), 2)}° ${ns}, ${fixed(Math.abs(lng), 2)}° ${ew}`;
}

export function signedKm(m) {
  if (m == null || !Number.isFinite(m)) return '–';
  return `${m >= 0 ? '+' : '−'}${fixed(Math.abs(m) / 1000, 1)} km`;
}

// Element builder: h('td', {class: 'x'}, 'text', child, ...).
export function h(tag, attrs = {}, ...children) {
  const el = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v == null) continue;
    if (k === 'class') el.className = v;
    else el.setAttribute(k, v);
  }
  for (const c of children.flat()) {
    if (c == null) continue;
    el.append(c instanceof Node ? c : String(c));
  }
  return el;
}
