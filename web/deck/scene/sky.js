// The world around the vessels: the ground at the launch site (a flat disc
// with a grid that fades as the camera climbs), the Earth beyond it, the sky
// coloured by the air's density at the camera, the Sun placed from the date,
// and the stars above the air. The scene's origin is the ground point under
// the site, y up.
import * as THREE from 'three';
import { land, worldMap } from '../../shared/worldmap.js';

export const EARTH_RADIUS = 6371010;
const SEA_DENSITY = 1.225;  // kg/m3: the sky's full colour

// The Sun's direction in the planet frame (host axes) at a date (MJD): its
// declination and the longitude where it stands at noon.
export function sunDirection(mjd) {
  const d = mjd - 51544.5;
  const g = ((357.529 + 0.98560028 * d) * Math.PI) / 180;
  const q = 280.459 + 0.98564736 * d;
  const L = ((q + 1.915 * Math.sin(g) + 0.02 * Math.sin(2 * g)) * Math.PI) / 180;
  const e = ((23.439 - 0.00000036 * d) * Math.PI) / 180;
  const ra = Math.atan2(Math.cos(e) * Math.sin(L), Math.cos(L));
  const dec = Math.asin(Math.sin(e) * Math.sin(L));
  const gmst = ((280.46061837 + 360.98564736629 * d) * Math.PI) / 180;
  const lon = ra - gmst;  // longitude under the Sun
  return [Math.cos(dec) * Math.cos(lon), Math.sin(dec), Math.cos(dec) * Math.sin(lon)];
}

function groundTexture() {
  const c = document.createElement('canvas');
  c.width = c.height = 512;
  const g = c.getContext('2d');
  g.fillStyle = '#5d6b45';
  g.fillRect(0, 0, 512, 512);
  // Fields and scrub, so the ground reads as ground from any height.
  for (let i = 0; i < 900; i += 1) {
    const shade = 70 + Math.floor(Math.random() * 40);
    g.fillStyle = `rgba(${shade + 10}, ${shade + 25}, ${shade - 15}, 0.35)`;
    g.fillRect(Math.random() * 512, Math.random() * 512, 6 + Math.random() * 40, 6 + Math.random() * 40);
  }
  g.strokeStyle = 'rgba(230, 230, 210, 0.25)';
  g.lineWidth = 2;
  for (let x = 0; x <= 512; x += 64) {
    g.beginPath(); g.moveTo(x, 0); g.lineTo(x, 512); g.stroke();
    g.beginPath(); g.moveTo(0, x); g.lineTo(512, x); g.stroke();
  }
  const t = new THREE.CanvasTexture(c);
  t.wrapS = t.wrapT = THREE.RepeatWrapping;
  t.anisotropy = 4;
  return t;
}

// The Earth's face: sea and land on a plate carrée, as a sphere's texture
// takes it (longitude -180 degrees at the left edge, north at the top).
function earthTexture() {
  const W = 2048, H = 1024;
  const c = document.createElement('canvas');
  c.width = W; c.height = H;
  const g = c.getContext('2d');
  g.fillStyle = '#1d4f86';
  g.fillRect(0, 0, W, H);
  g.fillStyle = '#5b7a45';
  worldMap(W, H).trace(g, land);
  g.fill('evenodd');
  return new THREE.CanvasTexture(c);
}

export class Sky {
  // `planet`: the group that holds the planet frame (three.js axes).
  constructor(scene, planet) {
    this.scene = scene;
    scene.background = new THREE.Color(0x6fa8dc);
    this.sun = new THREE.DirectionalLight(0xfff4e0, 2.2);
    this.ambient = new THREE.HemisphereLight(0xbfd8ff, 0x4a4a3a, 0.8);
    scene.add(this.sun, this.sun.target, this.ambient);

    // Ground disc: 60 km across, its texture repeating every 2 km.
    const tex = groundTexture();
    tex.repeat.set(30, 30);
    // Unlit (its colour follows the daylight): the cheapest fill for the
    // largest thing on the screen.
    this.groundMat = new THREE.MeshBasicMaterial({ map: tex, transparent: true });
    this.ground = new THREE.Mesh(new THREE.CircleGeometry(30000, 64), this.groundMat);
    this.ground.rotation.x = -Math.PI / 2;
    this.ground.name = 'ground';
    scene.add(this.ground);

    // The Earth, turning with the planet frame; a little below the mean
    // radius, so that its flat facets stay under the ground disc.
    this.earthMat = new THREE.MeshLambertMaterial({ map: earthTexture(), transparent: true });
    this.earth = new THREE.Mesh(new THREE.SphereGeometry(EARTH_RADIUS - 3000, 128, 64), this.earthMat);
    this.earth.name = 'earth';
    planet.add(this.earth);

    // Stars on a sphere that follows the camera.
    const n = 1500, pos = new Float32Array(n * 3);
    for (let i = 0; i < n; i += 1) {
      const v = new THREE.Vector3().randomDirection();
      pos.set([v.x, v.y, v.z], i * 3);
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(pos, 3));
    this.starMat = new THREE.PointsMaterial({ color: 0xffffff, size: 1.6, sizeAttenuation: false, transparent: true, depthWrite: false });
    this.stars = new THREE.Points(g, this.starMat);
    this.stars.frustumCulled = false;
    scene.add(this.stars);
    this.sunDisc = new THREE.Mesh(new THREE.SphereGeometry(0.0047, 16, 8), new THREE.MeshBasicMaterial({ color: 0xfff6d0, fog: false }));
    scene.add(this.sunDisc);
  }

  // sunLocal: unit vector to the Sun in the scene; camera altitude [m]; the
  // air's density there [kg/m3], as the host gives it for the nearest vessel.
  update(camera, sunLocal, altitude, density) {
    const day = THREE.MathUtils.clamp(sunLocal.y * 4 + 0.3, 0, 1);
    const air = Math.pow(Math.min(1, Math.max(0, density) / SEA_DENSITY), 0.35);
    const sky = new THREE.Color(0x6fa8dc).lerp(new THREE.Color(0xe9a36a), THREE.MathUtils.clamp(1 - sunLocal.y * 6, 0, 1) * day * 0.5);
    this.scene.background.setRGB(0.005, 0.008, 0.02).lerp(sky, air * day);
    this.starMat.opacity = THREE.MathUtils.clamp(1 - air * day * 1.6, 0, 1);
    // Stars and Sun just inside the far plane, wherever it is.
    const far = camera.far * 0.8;
    this.stars.position.copy(camera.position);
    this.stars.scale.setScalar(far);
    this.sun.position.copy(sunLocal).multiplyScalar(1000);
    this.sun.intensity = 0.4 + 2.0 * THREE.MathUtils.clamp(sunLocal.y * 5 + 0.5, 0, 1);
    this.ambient.intensity = 0.25 + 0.6 * day;
    this.groundMat.color.setScalar(0.12 + 0.88 * THREE.MathUtils.clamp(sunLocal.y * 3 + 0.2, 0, 1));
    this.sunDisc.position.copy(camera.position).addScaledVector(sunLocal, far);
    this.sunDisc.scale.setScalar(far);
    // The ground disc gives way to the globe between 20 and 80 km.
    const fade = THREE.MathUtils.clamp((altitude - 20000) / 60000, 0, 1);
    this.groundMat.opacity = 1 - fade;
    this.ground.visible = fade < 1;
    this.earthMat.opacity = fade;
    this.earth.visible = fade > 0;
  }
}
