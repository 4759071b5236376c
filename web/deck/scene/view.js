// The launch in 3D: every vessel from its look, placed by the host's poses
// (interpolated between two states so motion is smooth at any speed), over
// the ground at the site, under a sky coloured by the air at the camera.
// Cameras: chase (mouse to orbit and zoom), pad, tower, ground; a click on a
// vessel gives it the focus.
//
// Frames: the host's planet frame is left-handed; three.js gets (x, y, -z),
// and a rotation's quaternion (x, y, z, w) becomes (-x, -y, z, w). Each
// vessel's own frame keeps the host's axes inside a group mirrored in z.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { CSS2DRenderer, CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import { VesselView } from './vessel.js';
import { Sky, EARTH_RADIUS, sunDirection } from './sky.js';
import { placeLabels } from '../labels.js';

const toThree = (p) => new THREE.Vector3(p[0], p[1], -p[2]);
const quatThree = (q) => new THREE.Quaternion(-q[0], -q[1], q[2], q[3]);
export const CAMERAS = ['chase', 'pad', 'tower', 'ground', 'globe'];
const SCHEMA = 2;  // docs/stream.md

export function sceneView({ container, onFocus, onMode }) {
  let renderer;
  try {
    renderer = new THREE.WebGLRenderer({ antialias: false, powerPreference: 'high-performance' });
  } catch (err) {
    container.textContent = 'The 3D view needs WebGL, which this browser does not offer.';
    return null;
  }
  renderer.setPixelRatio(1);
  container.append(renderer.domElement);
  const labels = new CSS2DRenderer();
  labels.domElement.className = 'labels';
  container.append(labels.domElement);

  const scene = new THREE.Scene();
  const camera = new THREE.PerspectiveCamera(50, 1, 0.5, 2e8);
  const controls = new OrbitControls(camera, labels.domElement);
  controls.enableDamping = false;
  controls.minDistance = 5;
  controls.maxDistance = 4e7;
  const world = new THREE.Group();  // planet frame (three.js axes) -> scene
  scene.add(world);
  const sky = new Sky(scene, world);

  const looks = new Map();    // vessel -> { rev, look }
  const views = new Map();    // vessel -> VesselView
  const markers = new Map();  // vessel -> CSS2DObject
  let prev = null, cur = null;  // the last two scene frames: { t, wall, v: Map }
  let anchor = null;          // planet frame point (three axes) under the site
  let mode = 'chase', focus = null, speed = 1, mjd = 51544.5;
  let lastT = null, frames = 0, fpsT0 = performance.now(), fps = 0;
  const cost = { gl: 0, all: 0 };  // milliseconds a frame, smoothed
  const chaseOffset = new THREE.Vector3();
  let chaseSet = false;

  function setAnchor(p) {
    anchor = p.clone().setLength(EARTH_RADIUS);
    const up = anchor.clone().normalize();
    const q = new THREE.Quaternion().setFromUnitVectors(up, new THREE.Vector3(0, 1, 0));
    // Turn so that north is -z (three.js' "forward") at the site.
    const north = new THREE.Vector3(0, 1, 0).sub(up.clone().multiplyScalar(up.y)).normalize().applyQuaternion(q);
    q.premultiply(new THREE.Quaternion().setFromUnitVectors(north, new THREE.Vector3(0, 0, -1)));
    world.quaternion.copy(q);
    world.position.copy(anchor).applyQuaternion(q).negate();
    world.updateMatrixWorld(true);
  }

  // Views in step with the looks the latest frame names.
  function reconcile(frame) {
    for (const name of frame.v.keys()) {
      const l = looks.get(name);
      if (!l) continue;
      let view = views.get(name);
      if (view && view.rev === l.rev) continue;
      const old = view;
      view = new VesselView(name, l.rev, l.look, scene, old);
      world.add(view.node);
      views.set(name, view);
      if (old) old.dispose(scene, view);
      if (!markers.has(name)) {
        const div = document.createElement('div');
        div.className = 'marker';
        div.innerHTML = '<span class="dot"></span><span class="name"></span>';
        div.querySelector('.name').textContent = name;
        div.title = name;
        const m = new CSS2DObject(div);
        m.center.set(0, 0);
        scene.add(m);
        markers.set(name, m);
      }
    }
    for (const [name, view] of views) {
      if (frame.v.has(name)) continue;
      view.dispose(scene);
      views.delete(name);
      markers.get(name)?.removeFromParent();
      markers.delete(name);
    }
  }

  // A vessel's pose at the display time: between the last two frames.
  function pose(name, alpha) {
    const b = cur.v.get(name);
    const a = prev?.v.get(name) ?? b;
    const p = toThree(a.p).lerp(toThree(b.p), alpha);
    const q = quatThree(a.q).slerp(quatThree(b.q), alpha);
    const dt = cur.t - (prev?.t ?? cur.t);
    const vel = dt > 0 && prev?.v.has(name) ? toThree(b.p).sub(toThree(a.p)).divideScalar(dt) : new THREE.Vector3();
    return { p, q, vel };
  }

  const resize = () => {
    const w = container.clientWidth, h = container.clientHeight;
    renderer.setSize(w, h);
    labels.setSize(w, h);
    camera.aspect = w / Math.max(1, h);
    camera.updateProjectionMatrix();
  };
  new ResizeObserver(resize).observe(container);
  resize();

  // The camera of the chosen mode on the focus vessel; `site` is the vessel
  // whose camera point the pad and tower cameras use (without one they chase).
  function placeCamera(focusView, site) {
    const target = new THREE.Vector3();
    focusView.node.getWorldPosition(target);
    // (A pad's size takes in its whole site: the chase camera stays nearer.)
    const size = THREE.MathUtils.clamp(focusView.look.size, 10, 60);
    if (mode === 'chase' || (mode !== 'ground' && !site)) {
      if (!chaseSet) {
        chaseOffset.set(size * 2.4, size * 0.5, size * 3.3);
        chaseSet = true;
      }
      camera.position.copy(target).add(chaseOffset);
      controls.target.copy(target);
      controls.update();
      chaseOffset.copy(camera.position).sub(target);
      camera.fov = 50;
    } else {
      const eye = new THREE.Vector3();
      if (mode === 'ground') {
        eye.set(900, 2, 600);
      } else {
        // The site vessel's own camera point, in its frame.
        eye.set(...site.look.camera).setZ(-site.look.camera[2]);
        site.node.localToWorld(eye);
      }
      camera.position.copy(eye);
      camera.lookAt(target);
      const dist = eye.distanceTo(target);
      camera.fov = THREE.MathUtils.clamp((2 * Math.atan((size * 1.5) / dist) * 180) / Math.PI, 0.5, 60);
    }
    camera.updateProjectionMatrix();
  }

  // The air around the camera: the host's density at the vessel nearest to it.
  function airAtCamera() {
    let best = Infinity, rho = 0;
    for (const [name, view] of views) {
      const d = view.node.getWorldPosition(new THREE.Vector3()).distanceToSquared(camera.position);
      if (d < best) { best = d; rho = cur.v.get(name)?.air[0] ?? 0; }
    }
    return rho;
  }

  function siteVessel(kind) {
    for (const v of views.values()) {
      if (kind === 'pad' && /pad/i.test(v.look.cls)) return v;
      if (kind === 'tower' && /crossway/i.test(v.look.cls)) return v;
    }
    return null;
  }

  function render() {
    requestAnimationFrame(render);
    frames += 1;
    const nowWall = performance.now();
    if (nowWall - fpsT0 > 1000) {
      fps = (frames * 1000) / (nowWall - fpsT0); frames = 0; fpsT0 = nowWall;
      // Software rendering is bound by the pixels it fills: below 30 frames a
      // second the view draws fewer of them, and more again when it can.
      const ratio = renderer.getPixelRatio();
      const next = fps < 28 ? Math.max(0.5, ratio - 0.1) : fps > 50 ? Math.min(1, ratio + 0.1) : ratio;
      if (next !== ratio) { renderer.setPixelRatio(next); resize(); }
    }
    if (!cur || mode === 'globe' || container.offsetParent === null) return;
    const span = prev ? cur.wall - prev.wall : 0;
    const alpha = span > 0 ? Math.min(1, (nowWall - cur.wall) / span) : 1;
    const t = prev ? prev.t + (cur.t - prev.t) * alpha : cur.t;
    const dt = lastT === null ? 0 : Math.max(0, Math.min(t - lastT, 20));
    lastT = t;
    // At high speeds the particles thin out: the page draws what it can.
    const thin = speed > 10 || speed < 0 ? 0.15 : 1;
    const doEffects = speed >= 0 && speed <= 1000;
    // Particle sizes in pixels per metre at unit distance, for this camera.
    const pxScale = container.clientHeight / (2 * Math.tan((camera.fov * Math.PI) / 360));
    for (const [name, view] of views) {
      const fv = cur.v.get(name);
      // A vessel the last frame but one did not have is shown from the next:
      // the others are drawn between the two frames.
      view.node.visible = !prev || prev.v.has(name);
      const ps = pose(name, alpha);
      view.node.position.copy(ps.p);
      view.node.quaternion.copy(ps.q);
      view.node.updateMatrixWorld(true);
      view.animate(fv.an);
      view.levels(fv.th);
      const velScene = ps.vel.applyQuaternion(world.quaternion);
      view.streams.forEach((s, i) => {
        s.points.visible = doEffects;
        s.material.uniforms.scale.value = pxScale;
        if (!doEffects) return;
        const src = view.streamSource(i);
        s.update(dt, fv.ps[i] ?? 0, fv.air, src.at, src.dir, velScene, thin);
      });
      const m = markers.get(name);
      if (m) {
        m.visible = view.node.visible;
        view.node.getWorldPosition(m.position);
        m.element.classList.toggle('focus', name === focus);
      }
    }
    const focusView = views.get(focus) ?? views.values().next().value;
    if (focusView) placeCamera(focusView, mode === 'pad' || mode === 'tower' ? siteVessel(mode) : null);
    const sunPlanet = sunDirection(mjd);
    const sunLocal = toThree(sunPlanet).applyQuaternion(world.quaternion).normalize();
    const alt = camera.position.clone().sub(new THREE.Vector3(0, -EARTH_RADIUS, 0)).length() - EARTH_RADIUS;
    // Depth range from the camera's distance to what it looks at and its
    // height: fine near the pad, far enough for the whole Earth from orbit.
    camera.near = THREE.MathUtils.clamp(camera.position.distanceTo(controls.target) * 0.01, 0.3, 1e4);
    camera.far = Math.max(3e5, alt * 30 + 1e5);
    camera.updateProjectionMatrix();
    sky.update(camera, sunLocal, alt, airAtCamera());
    const r0 = performance.now();
    renderer.render(scene, camera);
    const r1 = performance.now();
    labels.render(scene, camera);
    unclutter();
    cost.gl = cost.gl * 0.95 + (r1 - r0) * 0.05;
    cost.all = cost.all * 0.95 + (performance.now() - nowWall) * 0.05;
  }
  requestAnimationFrame(render);

  function unclutter() {
    const w = container.clientWidth / 2, h = container.clientHeight / 2;
    const items = [];
    for (const [name, m] of markers) {
      const p = m.position.clone().project(camera);
      if (p.z > 1 || m.element.style.display === 'none') continue;
      items.push({ el: m.element.querySelector('.name'), x: p.x * w + w, y: -p.y * h + h, focus: name === focus });
    }
    placeLabels(items);
  }

  // A click on a vessel gives it the focus.
  const ray = new THREE.Raycaster();
  labels.domElement.addEventListener('click', (e) => {
    const r = labels.domElement.getBoundingClientRect();
    const ndc = new THREE.Vector2(((e.clientX - r.left) / r.width) * 2 - 1, -((e.clientY - r.top) / r.height) * 2 + 1);
    ray.setFromCamera(ndc, camera);
    const hits = ray.intersectObjects([...views.values()].map((v) => v.node), true);
    for (const hit of hits) {
      let o = hit.object;
      while (o && !o.userData.vessel) o = o.parent;
      if (o && o.userData.vessel !== focus) { onFocus(o.userData.vessel); return; }
    }
  });

  return {
    // A whole look replaces the vessel's; a delta applies to the revision it
    // names (`base`), and one for an older look than the page has is stale.
    look(m) {
      if (m.schema !== SCHEMA) { console.warn(`3D view: scene schema ${m.schema}, this page reads ${SCHEMA}`); return; }
      if (m.look) { looks.set(m.name, { rev: m.rev, look: m.look }); return; }
      const l = looks.get(m.name);
      if (!l || l.rev !== m.base) {
        if (l && l.rev < m.base) console.warn(`3D view: ${m.name} misses look ${m.base}`);
        return;
      }
      const { set = {}, drop = [], add = [] } = m.delta;
      const streams = l.look.streams.filter((s) => !drop.includes(s.id)).concat(add);
      looks.set(m.name, { rev: m.rev, look: { ...l.look, ...set, streams } });
    },
    clear() {
      for (const v of views.values()) v.dispose(scene);
      views.clear(); looks.clear();
      for (const m of markers.values()) m.removeFromParent();
      markers.clear();
      prev = cur = null; anchor = null; lastT = null; chaseSet = false;
    },
    update(state) {
      speed = state.speed; mjd = state.mjd; focus = state.focus;
      const s = state.scene;
      if (!s) return;
      const frame = { t: s.t, wall: performance.now(), v: new Map(s.v.map((v) => [v.n, v])) };
      if (!anchor && s.v.length) {
        const f = s.v.find((v) => v.n === state.focus) ?? s.v[0];
        setAnchor(toThree(f.p));
      }
      // A frame of another time base (a world loaded) starts afresh.
      prev = cur && cur.t <= frame.t ? cur : null;
      cur = frame;
      reconcile(frame);
    },
    setMode(m) {
      if (!CAMERAS.includes(m)) return;
      mode = m;
      controls.enabled = m === 'chase';
      onMode(m);
    },
    get mode() { return mode; },
    // For the browser tests: what the scene holds, read-only.
    test: {
      get fps() { return fps; },
      get cost() { return { ...cost, pixelRatio: renderer.getPixelRatio() }; },
      vessels: () => [...views.keys()],
      look: (name) => views.get(name)?.look ?? null,
      streamObjects: (name) => scene.children.filter((o) => o.isPoints && o.name.startsWith(`${name}:`)).length,
      meshes: (name) => views.get(name)?.meshes.map((m) => ({ name: m.name, visible: m.group.visible, unknown: !!m.group.children[0]?.userData.unknownMesh })) ?? null,
      parts: (name) => views.get(name)?.parts.map((p) => {
        const q = new THREE.Quaternion(), pos = new THREE.Vector3(), sc = new THREE.Vector3();
        p.obj.matrix.clone().multiply(p.base.clone().invert()).decompose(pos, q, sc);
        const angle = 2 * Math.acos(Math.min(1, Math.abs(q.w)));
        const axis = angle > 1e-9 ? new THREE.Vector3(q.x, q.y, q.z).normalize().multiplyScalar(Math.sign(q.w) || 1) : new THREE.Vector3();
        return { comps: p.comps, angle, axis: axis.toArray(), shift: pos.toArray() };
      }) ?? null,
      flames: (name) => views.get(name)?.flames.map((f) => ({ visible: f.flame.visible, length: f.flame.visible ? f.flame.scale.z : 0, level: f.level })) ?? null,
      streams: (name) => views.get(name)?.streams.map((s) => ({ id: s.id, particles: s.n, intensity: s.intensity ?? 0 })) ?? null,
      // Where a point of a vessel (its own frame, host axes) is on the page, in CSS pixels.
      screen: (name, local = [0, 0, 0]) => {
        const v = views.get(name);
        if (!v) return null;
        const p = new THREE.Vector3(...local).applyMatrix4(v.body.matrixWorld).project(camera);
        const r = renderer.domElement.getBoundingClientRect();
        return [r.left + ((p.x + 1) / 2) * r.width, r.top + ((1 - p.y) / 2) * r.height];
      },
      position: (name) => { const v = views.get(name); return v ? v.node.getWorldPosition(new THREE.Vector3()).toArray() : null; },
      camera: () => ({ mode, position: camera.position.toArray(), background: scene.background.getHex() }),
    },
  };
}
