import { launch, openOffline } from '/work/report13/report/web/test/browser.mjs';
const file = process.argv[2];
const c = await launch();
for (let i = 0; i < 3; ++i) {
  const v = await openOffline(c.context, file);
  const t = await v.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => {
    const n = performance.getEntriesByType('navigation')[0];
    ok({ now: performance.now(), responseEnd: n.responseEnd, domInteractive: n.domInteractive, dcl: n.domContentLoadedEventEnd, marks: performance.getEntriesByType('measure').map(m => [m.name, Math.round(m.duration)]) });
  })));
  console.log(JSON.stringify(t));
  await v.page.close();
}
await c.close();
