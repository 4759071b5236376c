// Bundles the page sources into static files: node build.mjs OUTDIR
// Each entry is a page: its script (bundled with its imports and styles) and
// its HTML, copied beside it.
import * as esbuild from 'esbuild';
import { copyFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';

const outdir = process.argv[2] ?? 'dist';
const pages = [
  { name: 'deck', script: 'src/deck/main.js', html: 'src/deck/index.html', as: 'index.html' },
];

await mkdir(outdir, { recursive: true });
await esbuild.build({
  entryPoints: Object.fromEntries(pages.map((p) => [p.name, p.script])),
  bundle: true,
  minify: true,
  format: 'esm',
  target: 'es2020',
  outdir,
  loader: { '.json': 'json' },
  logLevel: 'warning',
});
for (const p of pages) await copyFile(p.html, join(outdir, p.as));
