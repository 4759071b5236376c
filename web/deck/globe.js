// The 3D view: the Earth turning under the inertial frame, every vessel as a
// labelled marker, the focus vessel's flown path and its osculating orbit.
// One unit is the Earth's radius; the host's left-handed frame maps to
// three.js as (x, y, -z).
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { CSS2DRenderer, CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import { coast } from '../shared/worldmap.js';
import { placeLabels } from './labels.js';

const R = 6371010;         // m
const MU = 3.986004418e14; // m3/s2
const toThree = ([x, y, z]) => new THREE.Vector3(x / R, y / R, -z / R);
// A circle of radius r (Earth radii) in the plane of unit normal n (host frame).
function planeCircle(n, r) {
  const N = toThree(n.map((x) => x * R)).normalize();
  const a = new THREE.Vector3(0, 1, 0).cross(N);
  if (a.lengthSq() < 1e-12) a.set(1, 0, 0);
  a.normalize();
  const b = N.clone().cross(a).normalize();
  const pts = [];
  for (let i = 0; i < 256; i += 1) {
    const t = (i / 256) * 2 * Math.PI;
    pts.push(a.clone().multiplyScalar(r * Math.cos(t)).add(b.clone().multiplyScalar(r * Math.sin(t))));
  }
  return pts;
}
const onSphere = (lon, lat, r) => {
  const l = (lon * Math.PI) / 180, p = (lat * Math.PI) / 180;
  return [r * Math.cos(p) * Math.cos(l), r * Math.sin(p), -r * Math.cos(p) * Math.sin(l)];
};

// The flown path: a line whose points grow (its buffer doubles when full),
// drawn brightest at its newest point and fading over the passes before, so
// that many revolutions do not merge into one band.
const PASS_SAMPLES = 5400;  // about one revolution of samples one second apart
class GrowingLine {
  constructor(scene, color) {
    this.n = 0;
    this.colour = new THREE.Color(color);
    this.geom = new THREE.BufferGeometry();
    this.alloc(1024);
    this.line = new THREE.Line(this.geom, new THREE.LineBasicMaterial({ vertexColors: true, transparent: true }));
    this.line.frustumCulled = false;
    scene.add(this.line);
  }
  alloc(cap) {
    const a = new Float32Array(cap * 3), c = new Float32Array(cap * 4);
    if (this.array) { a.set(this.array.subarray(0, this.n * 3)); c.set(this.colours.subarray(0, this.n * 4)); }
    this.array = a;
    this.colours = c;
    this.geom.setAttribute('position', new THREE.BufferAttribute(a, 3));
    this.geom.setAttribute('color', new THREE.BufferAttribute(c, 4));
  }
  push(v) {
    if ((this.n + 1) * 3 > this.array.length) this.alloc(this.array.length / 3 * 2);
    this.array.set([v.x, v.y, v.z], this.n * 3);
    this.n += 1;
    // The fading is worked out again every few points: it changes slowly.
    if (this.n % 32 === 0 || this.n < 32) this.fade();
    else this.colours.set([this.colour.r, this.colour.g, this.colour.b, 1], (this.n - 1) * 4);
    this.geom.setDrawRange(0, this.n);
    this.geom.attributes.position.needsUpdate = true;
    this.geom.attributes.color.needsUpdate = true;
  }
  fade() {
    for (let i = 0; i < this.n; i += 1) {
      const age = (this.n - 1 - i) / PASS_SAMPLES;
      this.colours.set([this.colour.r, this.colour.g, this.colour.b, Math.max(0.08, 1 - 0.6 * age)], i * 4);
    }
  }
  clear() { this.n = 0; this.geom.setDrawRange(0, 0); }
}

// Points of the conic through position r and velocity v (host frame, m and
// m/s), as three.js vectors; the part of a hyperbola near the planet only.
function conic(r, v) {
  const rv = new THREE.Vector3(...r), vv = new THREE.Vector3(...v);
  const rn = rv.length(), v2 = vv.lengthSq();
  const evec = rv.clone().multiplyScalar(v2 - MU / rn).sub(vv.clone().multiplyScalar(rv.dot(vv))).divideScalar(MU);
  const e = evec.length();
  const h = new THREE.Vector3().crossVectors(rv, vv);
  const p = h.lengthSq() / MU;
  const P = e > 1e-8 ? evec.clone().normalize() : rv.clone().normalize();
  const Q = new THREE.Vector3().crossVectors(h, P).normalize();
  const pts = [];
  const N = 256;
  for (let i = 0; i <= N; i += 1) {
    const nu = -Math.PI + (2 * Math.PI * i) / N;
    const d = 1 + e * Math.cos(nu);
    if (d < 0.05) continue;
    const rr = p / d;
    if (rr > 20 * R) continue;
    const pt = P.clone().multiplyScalar(rr * Math.cos(nu)).add(Q.clone().multiplyScalar(rr * Math.sin(nu)));
    pts.push(toThree([pt.x, pt.y, pt.z]));
  }
  return pts;
}

export function globe() {
  const host = document.getElementById('globe');
  let renderer;
  try {
    renderer = new THREE.WebGLRenderer({ antialias: true });
  } catch (err) {
    host.textContent = 'The 3D view needs WebGL, which this browser does not offer.';
    return { sample() {}, update() {}, clear() {} };
  }
  renderer.setPixelRatio(1);
  host.append(renderer.domElement);
  const labels = new CSS2DRenderer();
  labels.domElement.className = 'labels';
  host.append(labels.domElement);

  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x02040a);
  const camera = new THREE.PerspectiveCamera(45, 1, 1e-6, 100);
  const controls = new OrbitControls(camera, labels.domElement);
  controls.minDistance = 2e-6;
  controls.maxDistance = 30;

  const earth = new THREE.Group();
  scene.add(earth);
  earth.add(new THREE.Mesh(new THREE.SphereGeometry(0.999, 64, 32), new THREE.MeshBasicMaterial({ color: 0x0d2a4a })));
  const coastPts = [];
  for (const line of coast.coordinates)
    for (let i = 1; i < line.length; i += 1) coastPts.push(...onSphere(...line[i - 1], 1.0002), ...onSphere(...line[i], 1.0002));
  const coastGeom = new THREE.BufferGeometry();
  coastGeom.setAttribute('position', new THREE.Float32BufferAttribute(coastPts, 3));
  earth.add(new THREE.LineSegments(coastGeom, new THREE.LineBasicMaterial({ color: 0x6fa86a })));
  const grid = [];
  for (let lon = -180; lon < 180; lon += 30)
    for (let lat = -90; lat < 90; lat += 5) grid.push(...onSphere(lon, lat, 1.0001), ...onSphere(lon, lat + 5, 1.0001));
  for (let lat = -60; lat <= 60; lat += 30)
    for (let lon = -180; lon < 180; lon += 5) grid.push(...onSphere(lon, lat, 1.0001), ...onSphere(lon + 5, lat, 1.0001));
  const gridGeom = new THREE.BufferGeometry();
  gridGeom.setAttribute('position', new THREE.Float32BufferAttribute(grid, 3));
  earth.add(new THREE.LineSegments(gridGeom, new THREE.LineBasicMaterial({ color: 0x1d3d5e })));

  const path = new GrowingLine(scene, 0xffcc33);
  let pathOf = null;
  const orbitGeom = new THREE.BufferGeometry();
  const orbit = new THREE.Line(orbitGeom, new THREE.LineBasicMaterial({ color: 0x4fc3f7 }));
  orbit.frustumCulled = false;
  scene.add(orbit);

  // The target plane of the focus launcher: a circle at its target's radius.
  const planeGeom = new THREE.BufferGeometry();
  const plane = new THREE.LineLoop(planeGeom, new THREE.LineDashedMaterial({ color: 0xff6ad5, dashSize: 0.02, gapSize: 0.015 }));
  plane.frustumCulled = false;
  scene.add(plane);
  let planeKey = '';

  const markers = new Map();  // vessel -> CSS2DObject, its dot on the vessel
  let target = null;

  const unclutter = () => {
    const w = host.clientWidth / 2, h = host.clientHeight / 2;
    const items = [];
    for (const m of markers.values()) {
      const p = m.position.clone().project(camera);
      if (p.z > 1) continue;
      items.push({ el: m.element.querySelector('.name'), x: p.x * w + w, y: -p.y * h + h, focus: m.element.classList.contains('focus') });
    }
    placeLabels(items);
  };

  const resize = () => {
    const w = host.clientWidth, h = host.clientHeight;
    renderer.setSize(w, h);
    labels.setSize(w, h);
    camera.aspect = w / Math.max(1, h);
    camera.updateProjectionMatrix();
  };
  const render = () => {
    if (host.hidden) return;
    renderer.render(scene, camera); labels.render(scene, camera); unclutter();
  };
  new ResizeObserver(() => { resize(); render(); }).observe(host);
  controls.addEventListener('change', render);
  resize();

  return {
    // A plot sample of the focus vessel: its flown path.
    sample(s) {
      if (s.vessel !== pathOf) { path.clear(); pathOf = s.vessel; }
      path.push(toThree(s.pos));
    },
    clear() { path.clear(); pathOf = null; },
    update(state) {
      earth.rotation.y = state.turn;
      const seen = new Set();
      for (const v of state.vessels) {
        seen.add(v.name);
        let m = markers.get(v.name);
        if (!m) {
          const div = document.createElement('div');
          div.className = 'marker';
          div.innerHTML = '<span class="dot"></span><span class="name"></span>';
          div.querySelector('.name').textContent = v.name;
          m = new CSS2DObject(div);
          m.center.set(0, 0);
          scene.add(m);
          markers.set(v.name, m);
        }
        m.position.copy(toThree(v.pos));
        m.element.classList.toggle('focus', v.name === state.focus);
        m.element.classList.toggle('landed', v.landed);
      }
      for (const [name, m] of markers) if (!seen.has(name)) { scene.remove(m); markers.delete(name); }

      const f = state.flight;
      if (f && f.orbit) orbitGeom.setFromPoints(conic(f.pos, f.vel));
      else orbitGeom.setFromPoints([]);
      const p = f && f.plane;
      const key = p ? `${p.normal.join()},${p.radius}` : '';
      if (key !== planeKey) {
        planeKey = key;
        planeGeom.setFromPoints(p ? planeCircle(p.normal, (p.radius ?? R + 400000) / R) : []);
        plane.computeLineDistances();
      }

      // The camera follows the focus vessel, keeping the user's angle and distance.
      const focus = state.vessels.find((v) => v.name === state.focus);
      if (focus) {
        const p = toThree(focus.pos);
        if (!target) {
          const up = p.clone().normalize();
          const side = new THREE.Vector3(0, 1, 0).cross(up).normalize();
          camera.position.copy(p).add(up.multiplyScalar(0.12)).add(side.multiplyScalar(0.3));
        } else {
          camera.position.add(p.clone().sub(target));
        }
        target = p;
        controls.target.copy(p);
        controls.update();
      }
      render();
    },
  };
}
