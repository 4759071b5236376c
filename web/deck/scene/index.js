// The deck's 3D view as the page wires it: the scene in #scene, the globe in
// #globe shown in its place for the globe camera, the camera buttons, and F1
// (the simulator's camera key) stepping through the cameras.
import { CAMERAS, sceneView } from './view.js';

export function deckScene({ onFocus }) {
  const container = document.getElementById('scene');
  const globe = document.getElementById('globe');
  const bar = document.getElementById('cameras');
  const show = (mode) => {
    container.hidden = mode === 'globe';
    globe.hidden = mode !== 'globe';
    bar.querySelectorAll('button').forEach((b) => b.classList.toggle('on', b.dataset.camera === mode));
    window.dispatchEvent(new Event('resize'));
  };
  const view = sceneView({ container, onFocus, onMode: show });
  if (!view) { show('globe'); return { look() {}, clear() {}, update() {}, test: null }; }
  bar.replaceChildren(...CAMERAS.map((c) => {
    const b = document.createElement('button');
    b.dataset.camera = c;
    b.textContent = c;
    b.title = `${c} camera (F1: the next camera)`;
    b.onclick = () => { view.setMode(c); b.blur(); };
    return b;
  }));
  document.addEventListener('keydown', (e) => {
    if (e.code !== 'F1' || e.target.closest('input, select, textarea, dialog')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    view.setMode(CAMERAS[(CAMERAS.indexOf(view.mode) + 1) % CAMERAS.length]);
  }, true);
  view.setMode('chase');
  return view;
}
