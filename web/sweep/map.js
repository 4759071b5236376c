// One capability map: payload mass across, target apogee up, one cell per
// pair flown, coloured by the median insertion error of its launches that cut
// off (grey when none did, lavender when every launch was refused on the pad as
// out of reach); a filled dot marks a cell whose every launch reached its
// orbit, a ring one where only some did.
import uPlot from 'uplot';
import { OUT_OF_REACH, errorColour } from './colour.js';

// Half the smallest gap between the values, so neighbouring cells touch.
function halfStep(values) {
  const v = [...new Set(values)].sort((a, b) => a - b);
  let gap = Infinity;
  for (let i = 1; i < v.length; i++) gap = Math.min(gap, v[i] - v[i - 1]);
  return Number.isFinite(gap) ? gap / 2 : Math.max(0.5, Math.abs(v[0] || 1) * 0.1);
}

// The command that flies a launch of the sweep again by itself.
export const flyCommand = (spec, launch) => `talvor sweep fly ${spec} ${launch}`;

export function cellText(c, spec) {
  const [payload, apogee, n, reached, cutoff, err, refused, worst] = c;
  const parts = [`${payload} t to ${apogee} km`, `${n} launch${n === 1 ? '' : 'es'}`, `${reached} reached`];
  if (cutoff > 0) parts.push(`median miss ${err.toFixed(1)} km`);
  if (refused > 0) parts.push(`${refused} out of reach`);
  if (cutoff + refused < n) parts.push(`${n - cutoff - refused} without cut-off`);
  let text = parts.join(' · ');
  if (worst) text += `\n${reached === n ? 'largest miss' : 'worst'}: ${flyCommand(spec, worst)}`;
  return text;
}

export function capabilityMap(el, config, width, spec) {
  const cells = config.cells;
  const hx = halfStep(cells.map((c) => c[0]));
  const hy = halfStep(cells.map((c) => c[1]));
  const xs = cells.map((c) => c[0]), ys = cells.map((c) => c[1]);
  const xr = [Math.min(...xs) - hx, Math.max(...xs) + hx];
  const yr = [Math.min(...ys) - hy, Math.max(...ys) + hy];
  const tip = document.createElement('div');
  tip.className = 'tip';

  const draw = (u) => {
    const ctx = u.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
    ctx.clip();
    for (const c of cells) {
      const [x, y, n, reached, , err, refused] = c;
      const x0 = u.valToPos(x - hx, 'x', true), x1 = u.valToPos(x + hx, 'x', true);
      const y0 = u.valToPos(y + hy, 'y', true), y1 = u.valToPos(y - hy, 'y', true);
      ctx.fillStyle = refused === n ? OUT_OF_REACH : errorColour(err);
      ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
      ctx.strokeStyle = '#ffffff';
      ctx.lineWidth = 1;
      ctx.strokeRect(x0, y0, x1 - x0, y1 - y0);
      if (reached > 0) {
        const r = Math.max(2.5, Math.min(7, (x1 - x0) * 0.18, (y1 - y0) * 0.18));
        ctx.beginPath();
        ctx.arc((x0 + x1) / 2, (y0 + y1) / 2, r, 0, 2 * Math.PI);
        ctx.lineWidth = 2;
        ctx.strokeStyle = '#1b1b1b';
        ctx.fillStyle = reached === n ? '#1b1b1b' : '#ffffff';
        ctx.fill();
        ctx.stroke();
      }
    }
    ctx.restore();
  };

  const nearest = (u) => {
    const { left, top } = u.cursor;
    if (left == null || left < 0) return null;
    const x = u.posToVal(left, 'x'), y = u.posToVal(top, 'y');
    return cells.find((c) => Math.abs(c[0] - x) <= hx && Math.abs(c[1] - y) <= hy) || null;
  };

  const u = new uPlot(
    {
      width,
      height: Math.round(width * 0.62),
      legend: { show: false },
      cursor: { points: { show: false }, drag: { x: false, y: false } },
      scales: { x: { time: false, range: xr }, y: { range: yr } },
      axes: [
        { label: 'payload [t]', stroke: '#333', grid: { stroke: '#0000' } },
        { label: 'target apogee [km]', stroke: '#333', grid: { stroke: '#0000' }, size: 56 },
      ],
      series: [{}, { points: { show: false }, stroke: '#0000' }],
      hooks: {
        draw: [draw],
        setCursor: [
          (uu) => {
            const c = nearest(uu);
            tip.style.display = c ? 'block' : 'none';
            if (c) {
              tip.textContent = cellText(c, spec);
              tip.style.left = `${uu.cursor.left + 12}px`;
              tip.style.top = `${uu.cursor.top + 12}px`;
            }
          },
        ],
      },
    },
    [xr, [null, null]],
    el,
  );
  u.over.appendChild(tip);
  return u;
}
