// Debian's Chromium, headless, driven by playwright-core, for the pages' tests,
// screenshots and benchmark.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

export function chromiumMissing() {
  return fs.existsSync(CHROMIUM) ? null : `${CHROMIUM} not found (apt-get install chromium)`;
}

// A fresh profile each time (Playwright gives it to Chromium as its
// --user-data-dir), removed on close; no background services. A page opened
// from a file runs offline; the deck's page talks to its server. WebGL is
// drawn in software (the deck's 3D view).
export async function launch({ viewport = { width: 1400, height: 1000 }, offline = true } = {}) {
  const { chromium } = await import('playwright-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvor-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport,
    offline,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens a page from a file with every request that leaves the file refused,
// remembering what was asked for and every error the page raised.
// `prepare(page)` runs before it loads.
export async function openOffline(context, file, prepare = async () => {}) {
  const page = await context.newPage();
  await prepare(page);
  const requests = [];
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('data:')) return route.continue();
    requests.push(url);
    return route.abort();
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(`file://${path.resolve(file)}`);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
  return { page, requests, errors };
}

// `talvor deck` with its arguments; resolves once it prints its address.
export function runDeck(talvor, args) {
  const proc = spawn(talvor, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  return new Promise((resolve, reject) => {
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/[^\s]+\//);
      if (m) resolve({ proc, url: m[0], output: () => out });
    });
    proc.stderr.on('data', (d) => { out += d; });
    proc.on('exit', (code) => reject(new Error(`talvor deck ended (${code}) before serving:\n${out}`)));
  });
}
