// What the host draws on the screen: the focus vessel's HUD texts, the debug
// line, annotations, the modules' windows and input boxes, sound captions.
import { command } from './api.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// HUD texts at their position on a viewport of hud.width x hud.height pixels.
export function drawHud(hud) {
  const layer = document.getElementById('hud');
  layer.replaceChildren(...hud.texts.map((t) => {
    const d = el('div', 'hud-text', t.text);
    d.style.left = `${(100 * t.x) / hud.width}%`;
    d.style.top = `${(100 * t.y) / hud.height}%`;
    return d;
  }));
}

export function drawDebug(text) {
  document.getElementById('debug').textContent = text;
}

const rgb = (c) => `rgb(${c.map((x) => Math.round(255 * Math.min(1, Math.max(0, x)))).join(',')})`;

export function drawNotes(notes) {
  document.getElementById('notes').replaceChildren(...notes.filter((n) => n.text).map((n) => {
    const d = el('div', 'note', n.text);
    const [x1, y1, x2, y2] = n.box;
    Object.assign(d.style, {
      left: `${100 * x1}%`, top: `${100 * y1}%`, width: `${100 * (x2 - x1)}%`,
      color: rgb(n.colour), fontSize: `${1.2 * n.size}em`,
    });
    return d;
  }));
}

// Dialog units to pixels for the templates' 8 point font.
const DLU_X = 1.5, DLU_Y = 1.625;

// A window drawn from its template: group boxes (buttons without an id) as
// frames, static fields as texts. Its close box sends the window's cancel, as
// the real one does.
function windowElement(w, onError) {
  const box = el('div', 'window');
  box.dataset.handle = w.handle;
  box.dataset.caption = w.caption;
  const title = el('div', 'window-title');
  title.append(el('span', 'window-caption', w.caption));
  const close = el('button', 'window-close', '×');
  close.title = 'close';
  close.onclick = async () => {
    const r = await command('/api/window/close', { handle: w.handle });
    if (!r.ok) onError(r.body.error);
  };
  title.append(close);
  const body = el('div', 'window-body');
  body.style.width = `${w.size[0] * DLU_X}px`;
  body.style.height = `${w.size[1] * DLU_Y}px`;
  for (const c of w.controls) {
    const group = c.cls.toLowerCase() === 'button' && c.id === -1;
    const d = el(group ? 'fieldset' : 'div', group ? 'ctl-group' : 'ctl');
    if (group) d.append(el('legend'));
    d.dataset.id = c.id;
    const [x, y, cw, ch] = c.box;
    Object.assign(d.style, {
      left: `${x * DLU_X}px`, top: `${y * DLU_Y}px`, width: `${cw * DLU_X}px`, height: `${ch * DLU_Y}px`,
    });
    body.append(d);
  }
  box.append(title, body);
  return box;
}

// The live parts of a window: caption, texts, fonts, what is hidden.
function updateWindow(box, w) {
  box.dataset.caption = w.caption;
  box.querySelector('.window-caption').textContent = w.caption;
  const ctls = box.querySelector('.window-body').children;
  w.controls.forEach((c, i) => {
    const d = ctls[i];
    const t = d.tagName === 'FIELDSET' ? d.firstChild : d;
    if (t.textContent !== c.text) t.textContent = c.text;
    d.hidden = !c.visible;
    d.style.fontSize = c.font > 0 ? `${Math.round(c.font * 0.75)}px` : '';
  });
}

// Windows are kept on the page while they are open and updated in place, so
// a close box under the pointer stays the same button while its texts change.
export function drawWindows(windows, onError) {
  const layer = document.getElementById('windows');
  const open = new Map(windows.filter((w) => w.visible).map((w) => [String(w.handle), w]));
  for (const box of [...layer.children]) if (!open.has(box.dataset.handle)) box.remove();
  for (const [handle, w] of open) {
    let box = layer.querySelector(`[data-handle="${handle}"]`);
    if (!box) {
      box = windowElement(w, onError);
      layer.append(box);
    }
    updateWindow(box, w);
  }
}

// Input boxes: the oldest waiting one is shown as a modal form; its answer
// goes to the module's callback, Cancel dismisses it. Each box has an id: a
// box once answered here is never shown again, even by a state that left
// before the answer arrived, and the answer names its box.
export function inputBoxes(onNotice) {
  const dlg = document.getElementById('inputbox');
  const form = dlg.querySelector('form');
  const title = document.getElementById('inputbox-title');
  const text = document.getElementById('inputbox-text');
  const error = document.getElementById('inputbox-error');
  const done = new Set();
  let shown = null;
  const answer = async (ok) => {
    const box = shown;
    done.add(box.id);
    shown = null;
    const r = ok
      ? await command('/api/input', { text: text.value, box: box.id })
      : await command('/api/input/cancel', { box: box.id });
    if (!r.ok) onNotice(r.body.error);
  };
  form.addEventListener('submit', (e) => {
    if (!shown) return;
    answer(e.submitter?.value !== 'cancel');
  });
  dlg.addEventListener('cancel', () => { if (shown) answer(false); });  // Escape
  return (boxes) => {
    const next = boxes.find((b) => !done.has(b.id)) ?? null;
    if (next === null) {
      if (dlg.open) dlg.close();
      text.blur();
      return;
    }
    if (shown && shown.id === next.id && dlg.open) return;
    shown = next;
    title.textContent = next.title;
    text.value = '';
    text.maxLength = Math.max(1, next.length ?? 20);
    error.textContent = boxes.length > 1 ? `${boxes.length - 1} more waiting` : '';
    if (!dlg.open) dlg.showModal();
    text.focus();
  };
}

// Sound cues as captions for a few seconds; a cue repeated every frame shows once.
export function captions() {
  const layer = document.getElementById('captions');
  const live = new Map();
  return (e) => {
    if (!e.text.startsWith('play')) return;
    const wave = e.text.replace(/^play slot \d+ /, '');
    const key = `${e.who}:${wave}`;
    let c = live.get(key);
    if (!c) {
      c = el('div', 'caption');
      layer.append(c);
      live.set(key, c);
    }
    c.textContent = `♪ ${wave} (${e.who})`;
    clearTimeout(c.timer);
    c.timer = setTimeout(() => { c.remove(); live.delete(key); }, 3000);
  };
}
