// Bundles the sweep summary page into one script and one style sheet:
//   node build.mjs OUTDIR  ->  OUTDIR/talvor-sweep.js, OUTDIR/talvor-sweep.css
// `talvor sweep summary` inlines both into every page it writes.
import * as esbuild from 'esbuild';
import path from 'node:path';

const outdir = process.argv[2];
if (!outdir) {
  console.error('usage: node build.mjs OUTDIR');
  process.exit(2);
}
await esbuild.build({
  entryPoints: [path.join(import.meta.dirname, 'src', 'main.js')],
  outfile: path.join(outdir, 'talvor-sweep.js'),
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  legalComments: 'none',
  logLevel: 'warning',
});
