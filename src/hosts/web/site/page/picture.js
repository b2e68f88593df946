// The picture: #screen holds the 320x200 frame as the host draws it; #view shows it scaled as the
// address asks (?scale=sharp, the default, exact or integer), #crt with the CRT look (?look=crt, the
// button, F9) where the browser offers WebGL.
import { make_crt } from "./crt.js";
import { page_shown } from "./first_look.js";
import { keep_offline_copy } from "./offline_copy.js";
import { embedded, intro, query, root, status } from "./state.js";

const canvas = document.getElementById("screen");
export const view = document.getElementById("view");
export const crt_canvas = document.getElementById("crt");
export const look_button = document.getElementById("look");
const controls = document.getElementById("controls");
const context2d = canvas.getContext("2d", { alpha: false });
// Where the browser can, #view's drawing is handed to an OffscreenCanvas drawn here: its pictures go
// to the compositor as they are, without the page's own frame (style, paint, commit) for each one,
// much of what a changed picture costs a browser that composites without a GPU.
const view_pixels = typeof view.transferControlToOffscreen === "function" && typeof OffscreenCanvasRenderingContext2D === "function"
  ? view.transferControlToOffscreen() : view;
const view2d = view_pixels.getContext("2d", { alpha: false });

if (["sharp", "exact", "integer"].includes(query.get("scale"))) status.scale = query.get("scale");
let crt = null;
let crt_refused = false;
// The sharp picture's size in device pixels, which the host draws it at; 0 x 0 where this page
// scales the 320x200 frame itself (exact, integer, the CRT look, a box smaller than the frame).
let view_device = { width: 0, height: 0 };

// The largest whole factors that fit, each pixel as near 6/5 as tall as wide as they allow.
function whole_factors(width, height) {
  for (let across = Math.max(1, Math.floor(width / 320)); across >= 1; --across) {
    const low = Math.floor((across * 6) / 5), high = Math.ceil((across * 6) / 5);
    const order = (across * 6) % 5 <= 2 ? [low, high] : [high, low];
    for (const down of order) if (down >= 1 && down * 200 <= height) return [across, down];
  }
  return [1, 1];
}

// The bar of controls below the picture on a desktop: one line of 3rem, or more where a narrow window
// wraps it; none in full screen or embedded.
function bar_height() {
  if (document.fullscreenElement || embedded) return 0;
  return Math.max(3 * parseFloat(getComputedStyle(root).fontSize), controls.getBoundingClientRect().height);
}

// Where the picture may go: the window, less the bar of controls below it or the touch bar beside it;
// upright on a touch screen, the width of the window at the top.
function picture_area() {
  if (!status.touch) return [window.innerWidth, window.innerHeight - bar_height()];
  if (window.innerHeight > window.innerWidth) return [window.innerWidth, (window.innerWidth * 3) / 4];
  return [window.innerWidth - controls.getBoundingClientRect().width, window.innerHeight];
}

// Sizes the canvas that shows the picture, and draws it again.
export function place_picture() {
  const graphics = status.screen === "graphics";
  const with_crt = status.look === "crt" && crt !== null;
  view.hidden = !graphics || with_crt;
  crt_canvas.hidden = !graphics || !with_crt;
  if (!graphics) return;
  const ratio = window.devicePixelRatio || 1;
  const [area_w, area_h] = picture_area();
  const box_w = Math.min(area_w, (area_h * 4) / 3);
  const box_h = (box_w * 3) / 4;
  view_device = { width: 0, height: 0 };
  if (with_crt) {
    crt_canvas.width = Math.round(box_w * ratio);
    crt_canvas.height = Math.round(box_h * ratio);
  } else if (status.scale === "sharp" && box_w * ratio >= 320 && box_h * ratio >= 200) {
    // Every intro pixel the same size, its edges blended over one device pixel at most: the host
    // draws it at the canvas's own size in device pixels, which the browser then shows unscaled
    // (scaling a canvas is what costs a browser that composites without a GPU most).
    view_device = { width: Math.floor(box_w * ratio), height: Math.floor(box_h * ratio) };
    view_pixels.width = view_device.width;
    view_pixels.height = view_device.height;
  } else {
    view_pixels.width = 320;
    view_pixels.height = 200;
  }
  view.classList.toggle("exact", status.scale !== "sharp");
  if (status.scale === "integer" && !with_crt) {
    const [across, down] = whole_factors(Math.floor(area_w * ratio), Math.floor(area_h * ratio));
    view.style.width = `${(320 * across) / ratio}px`;
    view.style.height = `${(200 * down) / ratio}px`;
  } else if (view_device.width > 0) {
    view.style.width = `${view_device.width / ratio}px`;
    view.style.height = `${view_device.height / ratio}px`;
  } else {
    view.style.width = "";
    view.style.height = "";
  }
  draw_picture();
}

// Where the host draws the picture at the canvas's size: it does so anew.
function draw_picture() {
  if (status.screen !== "graphics") return;
  if (status.look === "crt" && crt !== null) {
    crt.draw(canvas);
    return;
  }
  if (view_device.width > 0) {
    if (intro !== null) intro._web_redraw();
    return;
  }
  view2d.imageSmoothingEnabled = false;
  view2d.drawImage(canvas, 0, 0, view_pixels.width, view_pixels.height);
}
window.addEventListener("resize", place_picture);
// The bar wrapped onto more lines, or back onto one: the picture and the text screen make room.
let bar_seen = 0;
new ResizeObserver(() => {
  const height = status.touch ? 0 : bar_height();
  if (height === 0 || height === bar_seen) return;
  bar_seen = height;
  root.style.setProperty("--bar", `${height}px`);
  place_picture();
}).observe(controls);

export async function set_look(look) {
  if (look === "crt" && crt === null && !crt_refused) {
    try {
      crt = await make_crt(crt_canvas);
    } catch (error) {
      console.warn(`the CRT look: ${error.message || error}`);
    }
    if (crt === null) {
      crt_refused = true;
      console.warn("the CRT look needs WebGL, which this browser does not offer here: the sharp picture stays");
    }
  }
  status.look = look === "crt" && crt !== null ? "crt" : "plain";
  look_button.setAttribute("aria-pressed", String(status.look === "crt"));
  place_picture();
}
look_button.addEventListener("click", () => {
  set_look(status.look === "crt" ? "plain" : "crt");
});
if (query.get("look") === "crt") set_look("crt");

// A frame from the host: `rgba` the 320x200 frame, `shown` the sharp picture at `width` x `height`
// (or null), `spans` the rows that changed, four numbers each: the frame's first row and the one
// past it, the sharp picture's first line and the one past it.
export function put_frame(rgba, shown, width, height, spans) {
  const picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), 320, 200);
  const sharp = shown !== null && width === view_pixels.width && height === view_pixels.height &&
    !(status.look === "crt" && crt !== null)
    ? new ImageData(new Uint8ClampedArray(shown.buffer, shown.byteOffset, shown.length), width, height) : null;
  // Only the rows, and the device lines, that changed.
  for (let i = 0; i < spans.length; i += 4) {
    context2d.putImageData(picture, 0, 0, 0, spans[i], 320, spans[i + 1] - spans[i]);
    if (sharp !== null) view2d.putImageData(sharp, 0, 0, 0, spans[i + 2], width, spans[i + 3] - spans[i + 2]);
  }
  if (sharp === null) draw_picture();
  ++status.frames_presented;
  if (status.first_frame_ms === null) {
    status.first_frame_ms = performance.now();
    setTimeout(keep_offline_copy, 0);
    // Once the browser has drawn the frame.
    requestAnimationFrame(() => setTimeout(page_shown, 0));
  }
}

// The sharp picture's size for the host, width and height in 16 bits each; 0 where it is not drawn
// by the host.
export const view_size = () => (view_device.width << 16) | view_device.height;
