// The moving parts of ground objects (pads' arms, clamps and gates, the
// tower and its crew arm), each drawn as an arm turning with its state.
import { partName } from './keys.js';

export function drawGround(vessels) {
  const box = document.getElementById('ground');
  const items = vessels.filter((v) => v.anims.length > 0);
  const key = items.map((v) => `${v.name}:${v.anims.length}`).join('|');
  if (box.dataset.key !== key) {
    box.dataset.key = key;
    box.replaceChildren(...items.map((v) => {
      const d = document.createElement('div');
      d.className = 'ground';
      d.dataset.vessel = v.name;
      d.innerHTML = `<div class="gname"></div>${v.anims.map((_, i) => `
        <div class="part" title="${partName(v.cls, i)}">
          <svg viewBox="-12 -12 24 24"><circle r="11" class="dial"/><line x1="0" y1="0" x2="10" y2="0" class="arm"/></svg>
          <span class="pname">${partName(v.cls, i)}</span><span class="pval"></span>
        </div>`).join('')}`;
      d.querySelector('.gname').textContent = `${v.name} (${v.cls})`;
      return d;
    }));
  }
  for (const v of items) {
    const d = box.querySelector(`[data-vessel="${CSS.escape(v.name)}"]`);
    d.querySelectorAll('.part').forEach((p, i) => {
      const s = v.anims[i] ?? 0;
      p.querySelector('.arm').setAttribute('transform', `rotate(${-90 * Math.min(1, Math.max(0, s))})`);
      p.querySelector('.pval').textContent = s.toFixed(2);
    });
  }
}
