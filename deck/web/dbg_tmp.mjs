import { chromium } from 'playwright-core';
import { mkdtempSync } from 'node:fs';
const ctx = await chromium.launchPersistentContext(mkdtempSync('/tmp/chr-'), {
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader'], viewport: { width: 1600, height: 1000 } });
const page = await ctx.newPage();
page.on('request', (r) => { if (r.url().includes('/api/')) console.log('req', r.url(), r.postData()); });
await page.goto('http://127.0.0.1:8742/');
await page.waitForFunction(() => window.deck?.state?.vessels.length >= 4);
for (const t of ['300', '200']) {
  await page.keyboard.press('a');
  await page.locator('#inputbox').waitFor({ state: 'visible', timeout: 5000 });
  await page.locator('#inputbox-text').fill(t);
  await page.keyboard.press('Enter');
  await page.locator('#inputbox').waitFor({ state: 'hidden' });
  await page.waitForFunction((t) => document.querySelector('#log').innerText.includes(`: "${t}"`), t);
  console.log('active:', await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80)));
}
await ctx.close();
