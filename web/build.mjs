// Bundles the three pages into static files beside the talvor program:
//   node build.mjs OUTDIR
//   OUTDIR/deck/                    the flight deck, served by `talvor deck`
//   OUTDIR/talvor-report.{js,css}   inlined by talvor into every flight report
//   OUTDIR/talvor-sweep.{js,css}    inlined by `talvor sweep summary` into every summary page
import * as esbuild from 'esbuild';
import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const outdir = process.argv[2];
if (!outdir) {
  console.error('usage: node build.mjs OUTDIR');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const src = (...p) => path.join(here, ...p);
const common = { bundle: true, minify: true, target: 'es2020', logLevel: 'warning' };

// The deck is served as files: a module script and its page.
async function deck() {
  const dir = path.join(outdir, 'deck');
  await mkdir(dir, { recursive: true });
  await esbuild.build({
    ...common,
    entryPoints: { deck: src('deck', 'main.js') },
    format: 'esm',
    outdir: dir,
    loader: { '.json': 'json' },
  });
  await copyFile(src('deck', 'index.html'), path.join(dir, 'index.html'));
}

// The report and the summary are inlined into one file each: a plain script.
const inlined = (name, out) => esbuild.build({
  ...common,
  entryPoints: [src(name, 'main.js')],
  outfile: path.join(outdir, out),
  format: 'iife',
  legalComments: 'none',
});

await Promise.all([deck(), inlined('report', 'talvor-report.js'), inlined('sweep', 'talvor-sweep.js')]);
