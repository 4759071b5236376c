// A particle stream drawn with the host's stream semantics: particles leave
// the source at the source rate with the emission speed along the stream's
// direction (spread at random), grow by the growth rate, are slowed by the
// air, and die at the end of their lifetime; the level mapping and the
// atmosphere mapping give their intensity. Particles live in the scene's
// ground-fixed frame, so a cloud stays where it was made.
import * as THREE from 'three';

const LVL = ['flat', 'lin', 'sqrt', 'plin', 'psqrt'];
const ATM = ['flat', 'plin', 'plog'];
const MAX_PARTICLES = 700;   // per stream
const MAX_NEW_PER_FRAME = 60;

// Intensity from the stream's level: lmin for a flat map, the level, its
// root, or the part of it between lmin and lmax (as is, or its root); with
// lmin and lmax both 0 any level above 0 counts as full.
function levelIntensity([map, lmin, lmax], level) {
  if (level <= 0) return 0;
  switch (LVL[map]) {
    case 'flat': return lmin;
    case 'lin': return level;
    case 'sqrt': return Math.sqrt(level);
    case 'plin':
    case 'psqrt': {
      if (lmax <= lmin) return 1;
      const f = Math.min(1, Math.max(0, (level - lmin) / (lmax - lmin)));
      return LVL[map] === 'plin' ? f : Math.sqrt(f);
    }
    default: return level;
  }
}

// Intensity from the air: amin for a flat map, pressure between amin and amax
// (linear), or density between amin and amax on a log scale.
function atmIntensity([map, amin, amax], [rho, p]) {
  switch (ATM[map]) {
    case 'flat': return amin;
    case 'plin': return amax > amin ? Math.min(1, Math.max(0, (p - amin) / (amax - amin))) : 1;
    case 'plog':
      if (rho <= 0 || amin <= 0 || amax <= amin) return rho > 0 ? 1 : 0;
      return Math.min(1, Math.max(0, Math.log(rho / amin) / Math.log(amax / amin)));
    default: return 1;
  }
}

const vertexShader = `
  attribute float size;
  attribute float alpha;
  varying float vAlpha;
  uniform float scale;
  void main() {
    vAlpha = alpha;
    vec4 mv = modelViewMatrix * vec4(position, 1.0);
    gl_PointSize = clamp(size * scale / max(0.1, -mv.z), 0.0, 256.0);
    gl_Position = projectionMatrix * mv;
  }`;
const fragmentShader = `
  uniform vec3 colour;
  varying float vAlpha;
  void main() {
    vec2 d = gl_PointCoord - 0.5;
    float r = dot(d, d) * 4.0;
    if (r > 1.0) discard;
    gl_FragColor = vec4(colour, vAlpha * (1.0 - r));
  }`;

export class ParticleStream {
  constructor(spec, root, name) {
    this.spec = spec;
    this.id = spec.id;
    this.n = 0;
    this.pos = new Float32Array(MAX_PARTICLES * 3);
    this.vel = new Float32Array(MAX_PARTICLES * 3);
    this.age = new Float32Array(MAX_PARTICLES);
    this.size = new Float32Array(MAX_PARTICLES);
    this.alpha = new Float32Array(MAX_PARTICLES);
    this.a0 = new Float32Array(MAX_PARTICLES);
    this.debt = 0;
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(this.pos, 3).setUsage(THREE.DynamicDrawUsage));
    g.setAttribute('size', new THREE.BufferAttribute(this.size, 1).setUsage(THREE.DynamicDrawUsage));
    g.setAttribute('alpha', new THREE.BufferAttribute(this.alpha, 1).setUsage(THREE.DynamicDrawUsage));
    g.setDrawRange(0, 0);
    // Flames' plumes and bolt flashes glow (added light); vapour, steam and
    // smoke are white or grey puffs that hide what lies behind them.
    this.glow = spec.ltype === 'emissive' && /contrail|bolt|exhaust/i.test(spec.tex);
    const colour = /bolt/i.test(spec.tex) ? [1, 0.9, 0.6]
      : this.glow ? [1, 0.62, 0.3] : spec.ltype === 'emissive' ? [0.97, 0.97, 0.98] : [0.8, 0.78, 0.76];
    this.material = new THREE.ShaderMaterial({
      uniforms: { colour: { value: new THREE.Vector3(...colour) }, scale: { value: 600 } },
      vertexShader, fragmentShader, transparent: true, depthWrite: false,
      blending: this.glow ? THREE.AdditiveBlending : THREE.NormalBlending,
    });
    this.points = new THREE.Points(g, this.material);
    this.points.frustumCulled = false;
    this.points.name = name;
    this.points.userData.stream = spec.id;
    root.add(this.points);
  }

  // One display frame: dt simulated seconds; the source at `at` going `dir`
  // (scene frame) on a vessel moving at `vel`; `thin` (0..1) scales the rate.
  update(dt, level, air, at, dir, vel, thin) {
    const s = this.spec;
    const intensity = levelIntensity(s.levelmap, level) * atmIntensity(s.atmsmap, air);
    this.intensity = intensity;
    const slow = Math.exp(-s.slowdown * dt);
    // Age, move, grow the living ones; drop the dead (swap with the last).
    for (let i = 0; i < this.n; i += 1) {
      this.age[i] += dt;
      if (this.age[i] >= s.life) {
        this.n -= 1;
        this.copy(this.n, i);
        i -= 1;
        continue;
      }
      for (let k = 0; k < 3; k += 1) {
        this.vel[i * 3 + k] *= slow;
        this.pos[i * 3 + k] += this.vel[i * 3 + k] * dt;
      }
      this.size[i] = Math.max(0.05, this.size[i] + s.growth * dt);
      this.alpha[i] = this.a0[i] * (1 - this.age[i] / s.life);
    }
    if (intensity > 0.001 && dt > 0) {
      this.debt += s.rate * dt * thin;
      let make = Math.min(Math.floor(this.debt), MAX_NEW_PER_FRAME);
      this.debt -= Math.floor(this.debt);
      while (make-- > 0 && this.n < MAX_PARTICLES) this.spawn(at, dir, vel, intensity, Math.random() * dt);
    } else {
      this.debt = 0;
    }
    const g = this.points.geometry;
    g.setDrawRange(0, this.n);
    for (const a of ['position', 'size', 'alpha']) g.attributes[a].needsUpdate = true;
  }

  spawn(at, dir, vel, intensity, age) {
    const s = this.spec, i = this.n;
    this.n += 1;
    const sp = s.spread;
    const d = [dir.x + sp * (Math.random() * 2 - 1), dir.y + sp * (Math.random() * 2 - 1), dir.z + sp * (Math.random() * 2 - 1)];
    const r = s.size * 0.5;
    for (let k = 0; k < 3; k += 1) {
      this.vel[i * 3 + k] = vel.getComponent(k) + d[k] * s.v0;
      this.pos[i * 3 + k] = at.getComponent(k) + (Math.random() * 2 - 1) * r + this.vel[i * 3 + k] * age;
    }
    this.age[i] = age;
    this.size[i] = s.size;
    this.a0[i] = Math.min(1, intensity) * (this.glow ? 0.12 : 0.22);
    this.alpha[i] = this.a0[i];
  }

  copy(from, to) {
    if (from === to) return;
    for (let k = 0; k < 3; k += 1) {
      this.pos[to * 3 + k] = this.pos[from * 3 + k];
      this.vel[to * 3 + k] = this.vel[from * 3 + k];
    }
    this.age[to] = this.age[from];
    this.size[to] = this.size[from];
    this.alpha[to] = this.alpha[from];
    this.a0[to] = this.a0[from];
  }

  // Particles already made drift on and fade; none are made any more.
  dispose(root) {
    root.remove(this.points);
    this.points.geometry.dispose();
    this.material.dispose();
  }
}
