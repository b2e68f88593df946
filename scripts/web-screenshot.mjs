#!/usr/bin/env node
// The README's pictures of the web page: the site in headless Chromium, the set-up answered by the
// address, taken once the first page has faded in: at 1280x800 on a desktop, and on a phone held
// upright (390x844, touch) with its controls below the picture.
//   scripts/web-screenshot.mjs <site dir> <desktop.png> [<phone.png>]
import { serve } from "./serve-web.mjs";
import { launch_browser, page_status, wait_for } from "../tests/web/browser.mjs";

const [site, desktop_out, phone_out] = process.argv.slice(2);
const browser = await launch_browser();
const { server, address } = await serve(site, 0);

async function shoot(options, out) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(address + "?sound=none");
  await wait_for(async () => (await page_status(page)).screen === "graphics", 10);
  // The first page is fully in some 15 s after the mode switch and held for 8 s.
  await page.waitForTimeout(17000);
  await page.screenshot({ path: out });
  await context.close();
}

try {
  const shots = [shoot({ viewport: { width: 1280, height: 800 } }, desktop_out)];
  if (phone_out !== undefined) {
    shots.push(shoot({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }, phone_out));
  }
  await Promise.all(shots);
} finally {
  await browser.close();
  server.close();
}
