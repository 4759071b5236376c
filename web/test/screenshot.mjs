// A picture of a report or sweep summary page, as the README shows them:
//   node web/test/screenshot.mjs PAGE.html OUT.png [SELECTOR|full] [WIDTH] [HEIGHT]
// Without a selector the first screenful; with one, that element; `full` the
// whole page.
import { launch, openOffline } from './browser.mjs';

const [file, out, selector, width = 1400, height = 1000] = process.argv.slice(2);
if (!file || !out) {
  console.error('usage: node screenshot.mjs PAGE.html OUT.png [SELECTOR|full] [WIDTH] [HEIGHT]');
  process.exit(2);
}
const chrome = await launch({ viewport: { width: Number(width), height: Number(height) } });
try {
  const { page, errors } = await openOffline(chrome.context, file);
  if (!selector || selector === 'full') await page.screenshot({ path: out, fullPage: selector === 'full' });
  else await (await page.$(selector)).screenshot({ path: out });
  if (errors.length) console.error(errors.join('\n'));
} finally {
  await chrome.close();
}
