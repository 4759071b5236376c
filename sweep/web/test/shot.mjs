// node test/shot.mjs PAGE PNG [SELECTOR]: a screenshot of a summary page, whole
// or of one element (for example 'figure.map[data-config="Talvor_C"]').
import { launch, openOffline } from './browser.mjs';

const [file, png, selector] = process.argv.slice(2);
const chrome = await launch();
const view = await openOffline(chrome.context, file);
if (selector) await (await view.page.$(selector)).screenshot({ path: png });
else await view.page.screenshot({ path: png, fullPage: true });
if (view.errors.length) console.error(view.errors);
await chrome.close();
