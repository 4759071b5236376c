// One vessel in the scene, built from the look the host sends: stand-ins of
// its meshes, a visible part for every animation component, a flame on every
// exhaust and a particle stream for every stream record. Updated every
// display frame from the interpolated pose and the latest levels.
import * as THREE from 'three';
import { material, standIn, unknownBox } from './shapes.js';
import { ParticleStream } from './particles.js';

const MESHVIS_EXTERNAL = 1;
const v3 = (a) => new THREE.Vector3(a[0], a[1], a[2]);

// The transform of one animation component at fraction f of its travel, in
// the vessel frame: the numbers the host would apply to the mesh groups.
function componentMatrix(c, f) {
  const m = new THREE.Matrix4();
  if (c.type === 'rotate') {
    const ref = v3(c.ref);
    const axis = v3(c.vec);
    if (axis.lengthSq() === 0) return m;
    m.makeTranslation(ref.x, ref.y, ref.z)
      .multiply(new THREE.Matrix4().makeRotationAxis(axis.normalize(), f * c.angle))
      .multiply(new THREE.Matrix4().makeTranslation(-ref.x, -ref.y, -ref.z));
  } else if (c.type === 'translate') {
    m.makeTranslation(f * c.vec[0], f * c.vec[1], f * c.vec[2]);
  } else if (c.type === 'scale') {
    const ref = v3(c.ref);
    m.makeTranslation(ref.x, ref.y, ref.z)
      .multiply(new THREE.Matrix4().makeScale(1 + f * (c.vec[0] - 1), 1 + f * (c.vec[1] - 1), 1 + f * (c.vec[2] - 1)))
      .multiply(new THREE.Matrix4().makeTranslation(-ref.x, -ref.y, -ref.z));
  }
  return m;
}
const fractionOf = (c, state) => {
  const span = c.s1 - c.s0;
  const f = span === 0 ? (state >= c.s1 ? 1 : 0) : (state - c.s0) / span;
  return Math.min(1, Math.max(0, f));
};

// A beam for an animation component that no stand-in part answers to: from
// its pivot towards the vessel's load point (the launcher's place on a pad),
// square to its axis, so it swings as the component turns.
function beamFor(c, target) {
  const ref = v3(c.ref);
  const axis = v3(c.vec).normalize();
  const to = target.clone().sub(ref);
  to.sub(axis.clone().multiplyScalar(to.dot(axis)));
  let len = to.length() - 2.2;
  if (!(len > 1)) { len = 4; to.set(0, 0, 1); }
  to.normalize();
  const g = new THREE.BoxGeometry(0.9, 0.9, len);
  g.translate(0, 0, len / 2);
  const mesh = new THREE.Mesh(g, material('steel'));
  mesh.quaternion.setFromUnitVectors(new THREE.Vector3(0, 0, 1), to);
  mesh.position.copy(ref);
  const holder = new THREE.Group();
  holder.add(mesh);
  return holder;
}

const flameGeometry = (() => {
  // Unit cone from the nozzle (z 0) to the tip (z 1), 1 m wide at the nozzle.
  const g = new THREE.ConeGeometry(0.5, 1, 14, 1, true);
  g.rotateX(Math.PI / 2);
  g.translate(0, 0, 0.5);
  return g;
})();
const flameMaterials = {
  engine: new THREE.MeshBasicMaterial({ color: 0xff8c2e, transparent: true, opacity: 0.55, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
  light: new THREE.MeshBasicMaterial({ color: 0xfff2c0, transparent: true, opacity: 0.18, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
};
const coreMaterial = new THREE.MeshBasicMaterial({ color: 0xfff0c8, transparent: true, opacity: 0.7, blending: THREE.AdditiveBlending, depthWrite: false });

export class VesselView {
  // `old`: the view this one replaces (a new look of the same vessel): its
  // particle streams that live on keep their particles.
  constructor(name, rev, look, particleRoot, old = null) {
    this.name = name;
    this.rev = rev;
    this.look = look;
    this.node = new THREE.Group();  // placed in the planet frame (three.js axes)
    this.node.name = name;
    this.body = new THREE.Group();  // the vessel frame: host axes (z flipped)
    this.body.scale.set(1, 1, -1);
    this.node.add(this.body);
    this.node.userData.vessel = name;
    this.meshes = [];
    this.parts = [];   // { obj, comps: [[anim, comp]], base }
    this.flames = [];
    this.streams = [];
    this.lights = [];
    this.build(particleRoot, old);
  }

  build(particleRoot, old) {
    const look = this.look;
    const byMesh = new Map();
    for (const m of look.meshes) {
      const made = standIn(m.name) ?? unknownBox(m.name, look.size);
      made.group.position.set(...m.ofs);
      made.group.visible = (m.vis & MESHVIS_EXTERNAL) !== 0;
      made.group.userData = { mesh: m.name, index: m.i };
      this.body.add(made.group);
      this.meshes.push({ name: m.name, index: m.i, group: made.group, parts: made.parts });
      byMesh.set(m.i, made);
    }
    // The point a pad holds its launcher at: where the generated arms reach.
    const load = look.attach.find((a) => !a.toParent);
    const target = load ? v3(load.pos) : new THREE.Vector3();
    look.anims.forEach((a, ai) => {
      if (!a.used) return;
      a.comps.forEach((c, ci) => {
        if (c.type === 'none') return;
        const made = byMesh.get(c.mesh);
        const hits = made ? made.parts.filter((p) => p.groups && p.groups.some((g) => c.groups.includes(g))) : [];
        if (hits.length === 0 && c.type === 'rotate') {
          const obj = beamFor(c, target);
          (made ? made.group : this.body).add(obj);
          hits.push({ obj, groups: c.groups });
        }
        for (const h of hits) {
          let part = this.parts.find((p) => p.obj === h.obj);
          if (!part) {
            part = { obj: h.obj, comps: [], base: h.obj.matrix.clone() };
            h.obj.matrixAutoUpdate = false;
            this.parts.push(part);
          }
          part.comps.push([ai, ci]);
          h.obj.userData.anim = part.comps;
        }
      });
    });
    for (const e of look.exhausts) {
      const lightBeam = /lux/i.test(e.tex);
      const flame = new THREE.Mesh(flameGeometry, lightBeam ? flameMaterials.light : flameMaterials.engine);
      const holder = new THREE.Group();
      holder.position.set(...e.pos);
      holder.quaternion.setFromUnitVectors(new THREE.Vector3(0, 0, 1), v3(e.dir).normalize());
      holder.add(flame);
      if (!lightBeam) {
        const core = new THREE.Mesh(flameGeometry, coreMaterial);
        core.scale.set(0.45, 0.45, 0.35);
        flame.add(core);
      }
      this.body.add(holder);
      flame.visible = false;
      this.flames.push({ spec: e, flame });
    }
    const alive = new Map((old?.streams ?? []).map((s) => [s.id, s]));
    for (const s of look.streams) {
      const kept = alive.get(s.id);
      if (kept) kept.spec = s;
      this.streams.push(kept ?? new ParticleStream(s, particleRoot, `${this.name}:${s.id}`));
    }
    for (const l of look.lights) {
      const light = new THREE.PointLight(new THREE.Color(...l.colour), 1, l.range, 2);
      light.position.set(...l.pos);
      this.body.add(light);
      this.lights.push(light);
    }
  }

  // The parts as the animation states put them.
  animate(states) {
    const comps = this.look.anims;
    for (const part of this.parts) {
      const m = part.base.clone();
      const local = new THREE.Matrix4();
      for (const [ai, ci] of part.comps) local.premultiply(this.chain(comps[ai].comps, ci, states[ai] ?? 0));
      part.obj.matrix.copy(local.multiply(m));
      part.obj.matrixWorldNeedsUpdate = true;
    }
  }
  chain(list, ci, state) {
    const c = list[ci];
    const m = componentMatrix(c, fractionOf(c, state));
    return c.parent >= 0 && c.parent < ci ? this.chain(list, c.parent, state).multiply(m) : m;
  }

  levels(th) {
    for (const f of this.flames) {
      const level = th[f.spec.th] ?? 0;
      f.flame.visible = level > 0.001;
      // Length follows the level; the width stays the nozzle's.
      f.flame.scale.set(f.spec.w, f.spec.w, Math.max(1e-3, f.spec.l * level));
      f.level = level;
    }
  }

  // Where stream i leaves the vessel and the way it goes, in the scene.
  streamSource(i) {
    const s = this.streams[i].spec;
    const at = new THREE.Vector3(...s.pos).applyMatrix4(this.body.matrixWorld);
    const dir = new THREE.Vector3(...s.dir).transformDirection(this.body.matrixWorld);
    return { at, dir };
  }

  // Gone, or replaced by `next` (which took over the streams it still has).
  dispose(root, next = null) {
    const kept = new Set(next?.streams ?? []);
    for (const s of this.streams) if (!kept.has(s)) s.dispose(root);
    this.node.removeFromParent();
  }
}
