#!/usr/bin/env node
// The README's picture of the web page: the site in headless Chromium at 1280x800, the set-up
// answered by the address, taken once the first page has faded in.
//   scripts/web-screenshot.mjs <site dir> <out.png>
import { serve } from "./serve-web.mjs";
import { launch_browser, page_status, wait_for } from "../tests/web/browser.mjs";

const [site, out] = process.argv.slice(2);
const browser = await launch_browser();
const { server, address } = await serve(site, 0);
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address + "?sound=none");
  await wait_for(async () => (await page_status(page)).screen === "graphics", 10);
  // The first page is fully in some 15 s after the mode switch and held for 8 s.
  await page.waitForTimeout(17000);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
