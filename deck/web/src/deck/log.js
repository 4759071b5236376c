// The event log: every host event in order, a run of identical events (a
// sound cue held for a second) folded into one line with its count.
const MAX_ROWS = 2000;  // lines kept on the page; the count covers them all

const fmt = (t) => t.toFixed(2).padStart(9, ' ');

export function eventLog() {
  const box = document.getElementById('log');
  const count = document.getElementById('log-count');
  let total = 0;
  let last = null;
  const add = (e) => {
    total += 1;
    const key = `${e.kind}|${e.who}|${e.text}`;
    if (last && last.key === key) {
      last.repeats += 1;
      last.row.querySelector('.rep').textContent = ` (x${last.repeats + 1} to ${e.t.toFixed(2)} s)`;
      return;
    }
    const row = document.createElement('div');
    row.className = `ev ev-${e.kind}`;
    const who = e.who ? `${e.who}: ` : '';
    row.textContent = `[${fmt(e.t)}] ${e.kind.padEnd(10, ' ')} ${who}${e.text}`;
    const rep = document.createElement('span');
    rep.className = 'rep';
    row.append(rep);
    const stick = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
    box.append(row);
    while (box.childElementCount > MAX_ROWS) box.firstElementChild.remove();
    if (stick) box.scrollTop = box.scrollHeight;
    last = { key, row, repeats: 0 };
  };
  const note = (text) => add({ kind: 'deck', who: '', text, t: 0 });
  const clear = () => { box.replaceChildren(); last = null; };
  const show = () => { count.textContent = `(${total})`; };
  return { add, note, clear, show, get total() { return total; } };
}
