// Stand-in shapes for the vessels' meshes, built from shapes.json. Every
// shape is made in the vessel's own frame (x right, y up, z nose, metres), so
// the caller places it at the mesh offset inside a group that turns the host's
// left-handed axes into three.js's.
import * as THREE from 'three';
import data from './shapes.json';

const materials = new Map();
export function material(colour) {
  const hex = data.colours[colour] ?? colour ?? '#cccccc';
  if (!materials.has(hex)) materials.set(hex, new THREE.MeshLambertMaterial({ color: hex }));
  return materials.get(hex);
}

export const meshKey = (name) => String(name).toLowerCase().replace(/[\\/]+/g, '/');

// The entry for a mesh name, following "same" references; null when unknown.
export function entryOf(name) {
  let e = data.meshes[meshKey(name)];
  for (let hops = 0; e && e.same && !e.parts && hops < 4; hops += 1) e = data.meshes[e.same];
  return e ?? null;
}

// Geometries are shared by every shape of the same dimensions.
const geometries = new Map();
function cached(key, make) {
  if (!geometries.has(key)) geometries.set(key, make());
  return geometries.get(key);
}
// A cylinder (or a truncated cone) along +z from z0 to z1.
function tube(d0, d1, z0, z1, arc = Math.PI * 2, start = 0) {
  return cached(`tube:${d0}:${d1}:${z0}:${z1}:${arc}:${start}`, () => {
    const g = new THREE.CylinderGeometry(d1 / 2, d0 / 2, z1 - z0, 20, 1, arc < 6, start, arc);
    g.rotateX(Math.PI / 2);
    g.translate(0, 0, (z0 + z1) / 2);
    return g;
  });
}
const box = (w, h, l) => cached(`box:${w}:${h}:${l}`, () => new THREE.BoxGeometry(w, h, l));

// A lattice: a box's edges and its floors every 6 m, as thin beams.
function lattice([w, h, l]) {
  return cached(`lattice:${w}:${h}:${l}`, () => {
    const beams = [];
    const beam = 0.5;
    for (const x of [-w / 2, w / 2]) for (const z of [-l / 2, l / 2]) {
      const b = new THREE.BoxGeometry(beam, h, beam);
      b.translate(x, 0, z);
      beams.push(b);
    }
    for (let y = -h / 2; y <= h / 2; y += 6) {
      for (const z of [-l / 2, l / 2]) { const b = new THREE.BoxGeometry(w, beam * 0.6, beam * 0.6); b.translate(0, y, z); beams.push(b); }
      for (const x of [-w / 2, w / 2]) { const b = new THREE.BoxGeometry(beam * 0.6, beam * 0.6, l); b.translate(x, y, 0); beams.push(b); }
    }
    return mergeGeometries(beams);
  });
}

function mergeGeometries(list) {
  const parts = list.map((g) => g.toNonIndexed());
  const count = parts.reduce((n, g) => n + g.attributes.position.count, 0);
  const pos = new Float32Array(count * 3), nor = new Float32Array(count * 3);
  let o = 0;
  for (const g of parts) {
    pos.set(g.attributes.position.array, o * 3);
    nor.set(g.attributes.normal.array, o * 3);
    o += g.attributes.position.count;
  }
  const out = new THREE.BufferGeometry();
  out.setAttribute('position', new THREE.BufferAttribute(pos, 3));
  out.setAttribute('normal', new THREE.BufferAttribute(nor, 3));
  return out;
}

function shape(p) {
  const m = material(p.colour);
  const group = new THREE.Group();
  const add = (geom, at = [0, 0, 0]) => {
    const mesh = new THREE.Mesh(geom, m);
    mesh.position.set(...at);
    group.add(mesh);
  };
  switch (p.shape) {
    case 'cylinder':
      add(tube(p.d, p.d, p.z0, p.z1));
      if (p.nose) add(tube(p.d, 0.05, p.z1, p.z1 + p.nose));
      break;
    case 'cone':
      add(tube(p.d0, p.d1, p.z0, p.z1));
      break;
    case 'cluster':
      for (let i = 0; i < p.n; i += 1) {
        const a = (2 * Math.PI * i) / p.n + Math.PI / 4;
        add(tube(p.d, p.d, p.z0, p.z1), [p.r * Math.cos(a), p.r * Math.sin(a), 0]);
        add(tube(p.d, 0.05, p.z1, p.z1 + p.nose), [p.r * Math.cos(a), p.r * Math.sin(a), 0]);
      }
      break;
    case 'fins':
      for (let i = 0; i < p.n; i += 1) {
        const fin = new THREE.Mesh(box(0.15, p.span, p.z1 - p.z0), m);
        const a = (2 * Math.PI * i) / p.n;
        fin.rotation.z = a;
        fin.position.set(-Math.sin(a) * (p.span / 2 + 1.5), Math.cos(a) * (p.span / 2 + 1.5), (p.z0 + p.z1) / 2);
        group.add(fin);
      }
      break;
    case 'half': {
      // One half of a fairing, its centre a quarter diameter off the axis
      // towards its side (+x for the first half): the cut runs along y.
      const side = p.side ?? 1;
      const start = side > 0 ? 0 : Math.PI;
      const ofs = [-side * p.d / 4, 0, 0];
      add(tube(p.d, p.d, p.z0, p.z1, Math.PI, start), ofs);
      add(tube(p.d, 0.05, p.z1, p.z1 + p.nose, Math.PI, start), ofs);
      break;
    }
    case 'panels':
      add(box(p.span, 0.1, p.w), [0, 0, p.z]);
      break;
    case 'box':
      add(box(...p.size), p.at);
      break;
    case 'lattice':
      add(lattice(p.size), p.at);
      break;
    default:
      break;
  }
  return group;
}

// The stand-in of one mesh: its parts, each with the mesh groups it stands for
// (animations move the parts whose groups they name). Null for an unknown mesh.
export function standIn(name) {
  const e = entryOf(name);
  if (!e) return null;
  const group = new THREE.Group();
  const parts = (e.parts ?? []).map((p) => {
    const obj = shape(p);
    group.add(obj);
    return { obj, groups: p.groups ?? null };
  });
  return { group, parts };
}

// A mesh with no stand-in: a box of the vessel's size with the mesh's name on it.
export function unknownBox(name, size) {
  const s = Math.max(1, Math.min(size, 60));
  const group = new THREE.Group();
  const canvas = document.createElement('canvas');
  canvas.width = 256; canvas.height = 64;
  const c = canvas.getContext('2d');
  c.fillStyle = '#5c6b7a'; c.fillRect(0, 0, 256, 64);
  c.fillStyle = '#fff'; c.font = '22px sans-serif'; c.textAlign = 'center'; c.textBaseline = 'middle';
  c.fillText(String(name).slice(0, 22), 128, 32);
  const tex = new THREE.CanvasTexture(canvas);
  const mesh = new THREE.Mesh(box(s * 0.5, s * 0.5, s), new THREE.MeshLambertMaterial({ map: tex }));
  mesh.userData.unknownMesh = name;
  group.add(mesh);
  return { group, parts: [{ obj: mesh, groups: null }] };
}
