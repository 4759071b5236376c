// A picture of a report page, as the README shows it:
//   node report/web/test/screenshot.mjs REPORT.html OUT.png [SELECTOR] [WIDTH] [HEIGHT]
// Without a selector the first screenful; with one, that element.
import { launch, openOffline } from './browser.mjs';

const [file, out, selector, width = 1400, height = 1000] = process.argv.slice(2);
if (!file || !out) {
  console.error('usage: node screenshot.mjs REPORT.html OUT.png [SELECTOR] [WIDTH] [HEIGHT]');
  process.exit(2);
}
const chrome = await launch({ width: Number(width), height: Number(height) });
try {
  const { page, errors } = await openOffline(chrome.context, file);
  if (selector) await (await page.$(selector)).screenshot({ path: out });
  else await page.screenshot({ path: out });
  if (errors.length) console.error(errors.join('\n'));
} finally {
  await chrome.close();
}
