// The event log: every host event in order, a run of identical events (a
// sound cue held for a second) folded into one line with its count. Events
// are taken in as they come and put on the page once per drawn frame, so a
// burst at 1000x costs one layout, not one per event.
const MAX_ROWS = 2000;  // lines kept on the page; the count covers them all

const fmt = (t) => t.toFixed(2).padStart(9, ' ');

export function eventLog() {
  const box = document.getElementById('log');
  const count = document.getElementById('log-count');
  let total = 0;
  let queue = [];
  let last = null;  // the last line: {key, repeats, row (once on the page)}
  const repText = (l) => (l.repeats ? ` (x${l.repeats + 1} to ${l.lastT.toFixed(2)} s)` : '');

  const makeRow = (l) => {
    const row = document.createElement('div');
    row.className = `ev ev-${l.kind}`;
    row.textContent = l.text;
    const rep = document.createElement('span');
    rep.className = 'rep';
    rep.textContent = repText(l);
    row.append(rep);
    l.row = row;
    return row;
  };

  return {
    add(e) { total += 1; queue.push(e); },
    note(text) { queue.push({ kind: 'deck', who: '', text, t: 0 }); },
    clear() { queue = []; last = null; box.replaceChildren(); },
    // Puts the queued events on the page.
    flush() {
      if (!queue.length) return;
      const lines = [];
      for (const e of queue) {
        const key = `${e.kind}|${e.who}|${e.text}`;
        if (last && last.key === key) { last.repeats += 1; last.lastT = e.t; continue; }
        const what = e.who && e.text ? `${e.who}: ${e.text}` : e.who || e.text;
        last = { key, kind: e.kind, text: `[${fmt(e.t)}] ${e.kind.padEnd(10, ' ')} ${what}`, repeats: 0, lastT: e.t };
        lines.push(last);
      }
      queue = [];
      const stick = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
      const frag = document.createDocumentFragment();
      for (const l of lines.slice(-MAX_ROWS)) frag.append(makeRow(l));
      box.append(frag);
      // The last line may have taken more repeats since it was put on the page.
      if (last.row) last.row.lastChild.textContent = repText(last);
      let extra = box.childElementCount - MAX_ROWS;
      while (extra-- > 0) box.firstElementChild.remove();
      if (stick) box.scrollTop = box.scrollHeight;
    },
    show() { count.textContent = `(${total})`; },
    get total() { return total; },
  };
}
