// Vessel labels that stay with their dots and never overlap: each name takes
// the first free place next to its dot (right, left, above, below, a little
// further out for a second ring), the focus vessel's first; a name with no
// free place is hidden (its dot stays, with the name as its tooltip).
const PLACES = [[1, 0], [-1, 0], [0, -1], [0, 1], [1, -1], [-1, -1], [1, 1], [-1, 1]];

// items: { el (the label element), x, y (its dot in pixels), focus }
export function placeLabels(items) {
  const sorted = [...items].sort((a, b) => b.focus - a.focus);
  const placed = [];
  const clear = (r) => placed.every((p) => r.x + r.w <= p.x || p.x + p.w <= r.x || r.y + r.h <= p.y || p.y + p.h <= r.y);
  // The dots are taken: no name may cover another vessel's dot.
  for (const it of sorted) placed.push({ x: it.x - 4, y: it.y - 4, w: 8, h: 8 });
  for (const it of sorted) {
    const w = it.el.offsetWidth, h = it.el.offsetHeight;
    let spot = null;
    for (const ring of [0, 1]) {
      for (const [dx, dy] of PLACES) {
        const gap = 6 + ring * 14;
        const x = dx > 0 ? it.x + gap : dx < 0 ? it.x - gap - w : it.x - w / 2;
        const y = dy > 0 ? it.y + gap : dy < 0 ? it.y - gap - h : it.y - h / 2;
        const r = { x, y, w, h };
        if (clear(r)) { spot = r; break; }
      }
      if (spot) break;
    }
    it.el.style.visibility = spot ? '' : 'hidden';
    if (spot) {
      placed.push(spot);
      it.el.style.transform = `translate(${spot.x - it.x}px, ${spot.y - it.y}px)`;
    }
  }
}
