// The page's first look: black until there is something to show (the text screen, a question of
// the set-up, a failure) or the start has taken a moment (start.js); with the picture, its controls
// once its first frame is on the screen, but on a touch screen with it, as their bar takes its room
// beside the picture. Laying out the page's first text costs the browser time (its fonts), which a
// quick start spends on the picture instead. The tab's icon comes then too: the browser decodes it
// on the page's thread.
import { root } from "./state.js";

let page_up = false;
export function page_shown() {
  root.classList.remove("starting");
  if (page_up) return;
  page_up = true;
  const icon = document.createElement("link");
  icon.rel = "icon";
  icon.href = "icon-256.png";
  document.head.append(icon);
}
