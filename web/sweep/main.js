// The sweep summary page: the outcomes and success rate of each launcher
// configuration, the causes of the launches that missed, a dispersed
// campaign's spreads, sensitivities and impact points, and a capability map
// per configuration, from the summary talvor writes into the page.
import 'uplot/dist/uPlot.min.css';
import './style.css';
import { LEGEND, NO_CUTOFF, OUT_OF_REACH, errorColour } from './colour.js';
import { campaignSections } from './campaign.js';
import { capabilityMap } from './map.js';

const data = JSON.parse(document.getElementById('sweep-data').textContent);

function el(tag, attrs = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  for (const c of children) e.append(c);
  return e;
}

const pct = (x) => `${(100 * x).toFixed(1)} %`;

function outcomeTable() {
  const head = el('tr', {}, el('th', {}, 'configuration'), el('th', {}, 'launches'),
    ...data.outcomes.map((o) => el('th', {}, o)), el('th', {}, data.drawsVary ? 'success [95 % interval]' : 'success'));
  const rows = data.configs.map((c) => el('tr', {},
    el('td', {}, c.label), el('td', { class: 'num' }, String(c.launches)),
    ...data.outcomes.map((o) => el('td', { class: 'num' }, String(c.outcomes[o] || 0))),
    el('td', { class: 'num' }, data.drawsVary ? `${pct(c.rate)} [${pct(c.lo)}, ${pct(c.hi)}]` : pct(c.rate))));
  return el('table', { id: 'outcomes' }, el('thead', {}, head), el('tbody', {}, ...rows));
}

function causeTable() {
  if (!data.causes.length) return el('p', {}, 'Every launch reached its orbit.');
  return el('table', { id: 'causes' },
    el('thead', {}, el('tr', {}, el('th', {}, 'launches'), el('th', {}, 'share'), el('th', {}, 'cause'))),
    el('tbody', {}, ...data.causes.map(([cause, n]) => el('tr', {},
      el('td', { class: 'num' }, String(n)), el('td', { class: 'num' }, pct(n / data.launches)), el('td', {}, cause)))));
}

function legend() {
  const items = LEGEND.map((km) => el('span', { class: 'key' },
    el('i', { style: `background:${errorColour(km)}` }), `${km} km`));
  items.push(el('span', { class: 'key' }, el('i', { style: `background:${NO_CUTOFF}` }), 'no cut-off'));
  items.push(el('span', { class: 'key' }, el('i', { style: `background:${OUT_OF_REACH}` }), 'out of reach'));
  items.push(el('span', { class: 'key' }, el('b', { class: 'dot full' }), 'every launch reached'));
  items.push(el('span', { class: 'key' }, el('b', { class: 'dot ring' }), 'some reached'));
  return el('div', { class: 'legend' }, 'Median insertion error (the larger of the apogee and perigee misses): ', ...items);
}

document.title = `Sweep ${data.result}`;
const maps = el('div', { class: 'maps' });
document.body.append(
  el('h1', {}, `Sweep ${data.result}`),
  el('p', { class: 'sub' }, `${data.launches} launches${data.drawsVary ? ', draws varying' : ''}`),
  el('h2', {}, 'Outcomes'), outcomeTable(),
  el('h2', {}, 'What kept launches from their orbit'), causeTable(),
  el('h2', {}, 'Capability maps'), legend(), maps,
);
for (const c of data.configs) {
  const plot = el('div', { class: 'plot' });
  maps.append(el('figure', { class: 'map', 'data-config': c.label },
    el('figcaption', {}, `${c.label}: ${pct(c.rate)} reached`), plot));
  capabilityMap(plot, c, 440, data.spec);
}
document.body.append(...campaignSections(data));
document.body.dataset.ready = '1';
