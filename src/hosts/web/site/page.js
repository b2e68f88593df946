// The page around the intro: its two screens (the canvas of mode 0x13 and the text screen), the
// loading of the program and the data file, the keys and the touch controls, full screen, pause,
// the picture saved, the scale and the CRT look, the sound output, the live region for screen
// readers, the offline copy and the status that tests and benchmarks read. The intro's host reaches
// all of it through `tarvelox_page`.
import { browser_shortcut, controller_byte, held_keys, host_keys } from "./keys.js";
import create_intro from "./tarvelox.js";

// What the page's first script began as the page was read (start.js).
const {
  address_answers, data_file_name, early_audio: audio_made_early, first_loads, load_again, make_audio,
  music_compile, player_code: early_player_code, program_file_name, worklet_call,
} = globalThis.tarvelox_start;

const scan_esc = 0x01;
const scan_space = 0x39;
const release = 0x80;

const root = document.documentElement;
const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const text_screen = document.getElementById("text");
const lines_view = document.getElementById("lines");
const again_button = document.getElementById("again");
const full_button = document.getElementById("full");
const escape_button = document.getElementById("escape");
const pause_button = document.getElementById("pause");
const save_button = document.getElementById("save");
const look_button = document.getElementById("look");
const controls = document.getElementById("controls");
const view = document.getElementById("view");
const crt_canvas = document.getElementById("crt");
const sound_hint = document.getElementById("sound-hint");
const spoken = document.getElementById("spoken");
const context2d = canvas.getContext("2d", { alpha: false });
// Where the browser can, #view's drawing is handed to an OffscreenCanvas drawn here: its pictures go
// to the compositor as they are, without the page's own frame (style, paint, commit) for each one,
// a fifth of what a changed picture costs Chromium without a GPU.
const view_pixels = typeof view.transferControlToOffscreen === "function" && typeof OffscreenCanvasRenderingContext2D === "function"
  ? view.transferControlToOffscreen() : view;
const view2d = view_pixels.getContext("2d", { alpha: false });

const query = new URLSearchParams(location.search);
// In another site's page: the picture alone, no set-up, the sound on from the first click.
const embedded = query.has("embed");
root.classList.toggle("embed", embedded);

// What tests and benchmarks read: counts and times, never anything the intro depends on.
const status = {
  build: document.querySelector('meta[name="tarvelox-build"]').content,
  first_frame_ms: null,
  frames_presented: 0,
  frame: 0,
  frame_ms: 0,
  screen: "text",
  ended: false,
  audio_node: null,
  touch: false,
  offline_ready: false,
  paused: false,
  scale: "sharp",
  look: "plain",
};
globalThis.tarvelox_status = status;

let intro = null;

// --- loading: the program compiles while it streams in, beside the data file; one bar counts the
// bytes of both against their sizes, which the build wrote into the page.
const loading = document.getElementById("loading");
const loading_what = document.getElementById("loading-what");
const progress_bar = document.getElementById("progress");
const loading_failed = document.getElementById("loading-failed");
const retry_button = document.getElementById("retry");

const known_sizes = new Map(
  document.querySelector('meta[name="tarvelox-sizes"]').content.split(" ").filter((s) => s.includes("="))
    .map((s) => s.split("=")).map(([name, size]) => [name, Number(size)]),
);
const loaded_bytes = new Map([[program_file_name, 0], [data_file_name, 0]]);
const failures = new Map();
let retry_wanted = null;

function show_progress() {
  let total = 0;
  let done = 0;
  for (const [name, bytes] of loaded_bytes) {
    total += Math.max(known_sizes.get(name) ?? 0, bytes);
    done += bytes;
  }
  progress_bar.max = Math.max(total, 1);
  progress_bar.value = done;
  // Plain digits: the first use of the locale formatter costs some 30 ms at the page's start.
  const kib = (n) => String(Math.round(n / 1024));
  loading_what.textContent = `Loading ${program_file_name} and ${data_file_name}: ${kib(done)} of ${kib(total)} KiB`;
  if (failures.size > 0) {
    loading_failed.textContent = [...failures].map(([name, why]) => `Cannot load ${name}: ${why}.`).join("\n");
  }
  loading_failed.hidden = failures.size === 0;
  retry_button.hidden = failures.size === 0;
  if (failures.size > 0) page_shown();
}
show_progress();
// Chunks come far more often than the screen is drawn: the bar moves once a frame at most.
let progress_due = false;
function progress_moved() {
  if (progress_due) return;
  progress_due = true;
  requestAnimationFrame(() => {
    progress_due = false;
    show_progress();
  });
}

retry_button.addEventListener("click", () => {
  failures.clear();
  show_progress();
  if (retry_wanted !== null) retry_wanted();
});

// The body of `name` as a stream whose bytes move the bar, from the fetch that start.js began. A
// failure names the file and waits for "Try again", then fetches it anew; the promise settles only
// with the file.
async function load(name) {
  for (let attempt = 0; ; ++attempt) {
    loaded_bytes.set(name, 0);
    try {
      const started = await (attempt === 0 ? first_loads.get(name) : load_again(name));
      const counting = started.counted.body.getReader();
      const count = async () => {
        for (;;) {
          const { done, value } = await counting.read();
          if (done) return;
          loaded_bytes.set(name, loaded_bytes.get(name) + value.length);
          progress_moved();
        }
      };
      const [taken] = await Promise.all([started.taken, count()]);
      return taken;
    } catch (error) {
      failures.set(name, error.message || String(error));
      show_progress();
      await new Promise((resolve) => {
        const others = retry_wanted;
        retry_wanted = () => {
          retry_wanted = null;
          if (others !== null) others();
          resolve();
        };
      });
    }
  }
}

const program = load(program_file_name);
const data_file = load(data_file_name);

Promise.all([program, data_file]).then(() => {
  loading.hidden = true;
});

// --- the offline copy: a service worker keeps this build's files, fetched once the page is up (its
// first picture shown, or the set-up asking), so that they do not hold up the start.
let offline_copy_asked = false;
function keep_offline_copy() {
  if (offline_copy_asked || !("serviceWorker" in navigator)) return;
  offline_copy_asked = true;
  navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then(
    () => navigator.serviceWorker.ready.then(() => { status.offline_ready = true; }),
    (error) => console.warn(`no offline copy: ${error.message || error}`),
  );
}

// --- the text screen: a terminal's rules, LF starts a new line, CR goes back to its start.
let lines = [""];
let column = 0;
// Lines before this one hold questions already answered: their choices are plain text now.
let answered_lines = 0;
let console_waiter = null;
let console_keys = [];

function render_lines() {
  lines_view.replaceChildren();
  lines.forEach((line, index) => {
    // A choice of the set-up ("  1  ...") answers it when clicked or tapped.
    const choice = index >= answered_lines ? /^ {2}(\d) {2}\S/.exec(line) : null;
    const row = document.createElement(choice !== null ? "button" : "div");
    row.textContent = line.length > 0 ? line : "\u00a0";
    if (choice !== null) {
      row.className = "choice";
      row.type = "button";
      row.addEventListener("click", () => console_key_typed(choice[1].charCodeAt(0)));
    }
    lines_view.append(row);
  });
  lines_view.classList.toggle("asking", console_waiter !== null);
}

function write_text(bytes) {
  for (const byte of bytes) {
    if (byte === 10) {
      lines.push("");
      column = 0;
    } else if (byte === 13) {
      column = 0;
    } else {
      const line = lines[lines.length - 1];
      const character = String.fromCharCode(byte);
      lines[lines.length - 1] = line.slice(0, column).padEnd(column) + character + line.slice(column + 1);
      ++column;
    }
  }
  render_lines();
}

function console_key_typed(key) {
  unlock_audio();
  if (console_waiter !== null) {
    const resolve = console_waiter;
    console_waiter = null;
    answered_lines = lines.length;
    lines_view.classList.remove("asking");
    resolve(key);
  } else {
    console_keys.push(key);
  }
}

// The page's first look: black until there is something to show (the text screen, a question of
// the set-up, a failure) or the start has taken a moment (start.js); with the picture, its controls
// once its first frame is on the screen, but on a touch screen with it, as their bar takes its room
// beside the picture. Laying out the page's first text costs the browser some 10 ms (its fonts),
// which a quick start spends on the picture instead. The tab's icon comes then too: the browser
// decodes it on the page's thread.
let page_up = false;
function page_shown() {
  root.classList.remove("starting");
  if (page_up) return;
  page_up = true;
  const icon = document.createElement("link");
  icon.rel = "icon";
  icon.href = "icon-256.png";
  document.head.append(icon);
}

function show(screen) {
  if (screen === "text" || status.touch) page_shown();
  status.screen = screen;
  const graphics = screen === "graphics";
  text_screen.hidden = graphics;
  for (const button of [escape_button, pause_button, save_button, look_button]) button.hidden = !graphics;
  if (!graphics && status.paused) set_paused(false);
  place_picture();
}

// --- the picture: #screen holds the 320x200 frame as the host draws it; #view shows it scaled as
// the address asks (?scale=sharp, the default, exact or integer), #crt with the CRT look (?look=crt,
// the button, F9) where the browser offers WebGL.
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

// Where the picture may go: the window, less the touch bar beside it; upright on a touch screen,
// the width of the window at the top.
function picture_area() {
  if (!status.touch) return [window.innerWidth, window.innerHeight];
  if (window.innerHeight > window.innerWidth) return [window.innerWidth, (window.innerWidth * 3) / 4];
  return [window.innerWidth - controls.getBoundingClientRect().width, window.innerHeight];
}

// Sizes the canvas that shows the picture, and draws it again.
function place_picture() {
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

// The CRT look: the real program's fragment shader over the frame, in WebGL. Null, said once on the
// console, where the browser has none.
async function make_crt() {
  const gl = crt_canvas.getContext("webgl", { alpha: false, antialias: false, preserveDrawingBuffer: true });
  if (gl === null) return null;
  const [vertex_text, fragment_text] = await Promise.all(
    ["picture.vert", "crt.frag"].map((name) => fetch(new URL(name, import.meta.url)).then((r) => r.text())));
  const compile = (kind, text) => {
    const shader = gl.createShader(kind);
    gl.shaderSource(shader, text);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  };
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, vertex_text));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragment_text));
  gl.bindAttribLocation(program, 0, "corner");
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enableVertexAttribArray(0);
  gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
  gl.uniform2f(gl.getUniformLocation(program, "source"), 320, 200);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
    [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) gl.texParameteri(gl.TEXTURE_2D, name, value);
  return {
    draw(source) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
      gl.viewport(0, 0, crt_canvas.width, crt_canvas.height);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}

async function set_look(look) {
  if (look === "crt" && crt === null && !crt_refused) {
    try {
      crt = await make_crt();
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
  look_button.blur();
});
if (query.get("look") === "crt") set_look("crt");

// --- pause: the run stands at its next frame boundary, the worklet holds the music where it is
function set_paused(paused) {
  if (intro === null || paused === status.paused) return;
  status.paused = paused;
  intro._web_pause(paused ? 1 : 0);
  if (audio_node !== null) audio_node.port.postMessage({ held: paused });
  pause_button.setAttribute("aria-pressed", String(paused));
  pause_button.textContent = paused ? "Go on" : "Pause";
  document.title = paused ? "tarvelox - paused" : "tarvelox";
}
pause_button.addEventListener("click", () => {
  set_paused(!status.paused);
  pause_button.blur();
});


// --- the picture saved: 320x200, 256 indexed colours, the DAC's 6-bit values widened as shown
const crc_table = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function png_chunk(type, data) {
  const chunk = new Uint8Array(12 + data.length);
  const view_of = new DataView(chunk.buffer);
  view_of.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
  chunk.set(data, 8);
  let crc = 0xffffffff;
  for (let i = 4; i < 8 + data.length; ++i) crc = crc_table[(crc ^ chunk[i]) & 255] ^ (crc >>> 8);
  view_of.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
  return chunk;
}

async function indexed_png(indexes, dac) {
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, 320);
  new DataView(header.buffer).setUint32(4, 200);
  header.set([8, 3, 0, 0, 0], 8);  // 8 bits, a palette, deflate, no filter method, no interlace
  const palette = dac.map((v) => (((v & 63) << 2) | ((v & 63) >> 4)));
  const rows = new Uint8Array(200 * 321);
  for (let y = 0; y < 200; ++y) rows.set(indexes.subarray(320 * y, 320 * y + 320), 321 * y + 1);
  const packed = new Uint8Array(await new Response(new Blob([rows]).stream().pipeThrough(new CompressionStream("deflate"))).arrayBuffer());
  const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
  return new Blob([signature, png_chunk("IHDR", header), png_chunk("PLTE", palette), png_chunk("IDAT", packed),
    png_chunk("IEND", new Uint8Array(0))], { type: "image/png" });
}

async function save_picture() {
  if (intro === null || status.screen !== "graphics") return;
  const at = intro._web_shown_picture();
  const shown = intro.HEAPU8.slice(at, at + 64000 + 768);
  const blob = await indexed_png(shown.subarray(0, 64000), shown.subarray(64000));
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = `tarvelox-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
save_button.addEventListener("click", () => {
  save_picture();
  save_button.blur();
});


// --- the live region: the text of the page being shown, and the secret text as it is typed, for
// screen readers (the canvas is a picture to them). The host tells which part of the intro's
// scripts is in view; their control codes, the page font's ornaments and empty lines are not read.
const new_line = 1;
const end_of_page = 5;
const secret_end = 4;
const characters = { 142: "\u00c4", 143: "\u00c5", 153: "\u00d6", 249: " ", 254: " " };
let scripts = { page: new Uint8Array(0), secret: new Uint8Array(0) };
let said = { page_end: 0, secret: false, lines: 0 };

// The lines of script bytes [from, to), split at `breaks`, as a reader should hear them.
function script_lines(bytes, from, to, breaks) {
  const lines = [""];
  for (let i = from; i < to; ++i) {
    const byte = bytes[i];
    if (breaks.includes(byte)) lines.push("");
    else if (byte >= 32) lines[lines.length - 1] += characters[byte] ?? String.fromCharCode(byte);
  }
  return lines.map((line) => line.replace(/ +/g, " ").trim());
}

function speak(lines_to_say, replace) {
  if (replace) spoken.replaceChildren();
  for (const line of lines_to_say.filter((l) => l !== "")) {
    const row = document.createElement("div");
    row.textContent = line;
    spoken.append(row);
  }
}

function show_words(page_end, typed, secret) {
  if (secret) {
    if (!said.secret) said = { page_end: 0, secret: true, lines: 0 };
    // Whole lines only, each as its new line (or the end code) is typed.
    const lines = script_lines(scripts.secret, 0, typed, [new_line, secret_end]).slice(0, -1);
    speak(lines.slice(said.lines), said.lines === 0);
    said.lines = lines.length;
  } else if (page_end !== said.page_end) {
    said.page_end = page_end;
    let start = page_end - 1;
    while (start > 0 && scripts.page[start - 1] !== end_of_page) --start;
    speak(page_end === 0 ? [] : script_lines(scripts.page, start, page_end - 1, [new_line]), true);
  }
}

// --- sound
let audio_context = null;
let audio_node = null;

function unlock_audio() {
  if (audio_context !== null && audio_context.state === "suspended") audio_context.resume();
}

function show_sound_hint() {
  sound_hint.hidden = !(embedded && audio_context !== null && audio_context.state === "suspended");
}

// The sound output made ahead of the set-up, while the intro loads (start.js): { rate, made }, or
// null once the set-up has taken it (or when there is none).
let early_audio = audio_made_early;

// Empty when the sound is on; else why not, which the set-up prints (and the console keeps, as the
// text screen gives way to the canvas at once).
async function open_audio(rate) {
  const early = early_audio;
  early_audio = null;
  try {
    if (early !== null && early.rate !== rate) early.made.then((made) => made.context.close(), () => {});
    ({ context: audio_context, node: audio_node } = await (early !== null && early.rate === rate ? early.made : make_audio(rate)));
    audio_context.onstatechange = show_sound_hint;
    status.audio_node = audio_node;
    // Without a key or click yet (the address answered the set-up), the browser holds the sound
    // back until the first one.
    unlock_audio();
    show_sound_hint();
    return "";
  } catch (error) {
    close_audio();
    console.warn(`no sound: ${error.message || error}`);
    return String(error.message || error);
  }
}

// The player's code here, from the worklet's script, once there is no sound output.
let player_code = early_player_code;
const player_functions = () => (player_code ??= import("./sound_worklet.js"));

// The player that judges the module's bytes without sound output, set up (warm_up) once it is made.
let judge = null;
function make_judge() {
  judge = (async () => {
    const { instantiate_player, warm_up } = await player_functions();
    const player = await instantiate_player(await music_compile);
    warm_up(player);
    return player;
  })();
  return judge;
}

// The module's bytes to the worklet's player; without sound output, to a player here that only
// judges them. True when they hold a module; else libopenmpt's word on them goes to the console.
async function load_music(bytes) {
  let answer;
  try {
    answer = audio_node !== null ? await worklet_call(audio_node, { load: bytes })
                                 : (await player_functions()).load_module(await (judge ?? make_judge()), bytes);
  } catch (error) {
    answer = { loaded: false, log: `the music's player cannot start: ${error.message || error}` };
  }
  if (!answer.loaded) console.warn(`music: ${answer.log.trim()}`);
  return answer.loaded;
}

function close_audio() {
  if (audio_context !== null) audio_context.close();
  audio_context = null;
  audio_node = null;
  status.audio_node = null;
  show_sound_hint();
}

// --- full screen, in landscape where the browser lets the page turn it
function toggle_full_screen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  stage.requestFullscreen().then(() => {
    // In full screen ESC is the intro's as well: holding it leaves full screen.
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
  }, () => {});
}
full_button.addEventListener("click", () => {
  unlock_audio();
  toggle_full_screen();
  full_button.blur();
});

// --- keys
const page_keys = new host_keys();
const intro_keys = new held_keys();

function send_key(code, byte, down) {
  intro_keys.seen(code, down);
  intro._web_key_byte(byte);
  wake_intro();
}

// The intro's wait at a frame boundary. A still picture wakes the page only every few frames; a key
// ends the wait at once, and the boundary it ends puts the key in the keyboard port.
let intro_sleep = null;
function wake_intro() {
  if (intro_sleep === null) return;
  const { timer, resolve } = intro_sleep;
  intro_sleep = null;
  clearTimeout(timer);
  resolve();
}

function key_event(event, down) {
  const command = host_keys.command(event.code);
  if (command !== null && status.screen === "graphics") {
    event.preventDefault();
    if (down && !event.repeat) {
      if (command === "pause") set_paused(!status.paused);
      if (command === "look") set_look(status.look === "crt" ? "plain" : "crt");
    }
    return;
  }
  if (page_keys.take(event.code, down, event.altKey)) {
    event.preventDefault();
    if (down && !event.repeat) toggle_full_screen();
    return;
  }
  if (down) unlock_audio();
  if (status.screen === "text") {
    if (down && !event.ctrlKey && !event.metaKey && event.key.length === 1 && again_button.hidden) {
      console_key_typed(event.key.charCodeAt(0));
    }
    return;
  }
  if (intro === null) return;
  if (down && browser_shortcut(event.code, event.ctrlKey, event.metaKey, event.shiftKey)) return;
  const byte = controller_byte(event.code, down);
  if (byte === null) return;
  // ESC while paused goes on, and the intro ends as it always does.
  if (event.code === "Escape" && down && status.paused) set_paused(false);
  // The intro's keys are its own: no scrolling on SPACE, no focus moves on TAB.
  if (!/^F\d+$/.test(event.code)) event.preventDefault();
  if (down && event.repeat) return;
  send_key(event.code, byte, down);
}
window.addEventListener("keydown", (event) => key_event(event, true));
window.addEventListener("keyup", (event) => key_event(event, false));

// A key held as the page loses the keyboard is let go then: its release would never come.
function release_held_keys() {
  for (const code of intro_keys.release_all()) intro._web_key_byte(controller_byte(code, false));
  wake_intro();
}
window.addEventListener("blur", release_held_keys);

// --- a hidden page pauses: the intro stands at its next frame boundary (the page's pause, through
// the frame pacer) and the sound output stops; both go on together, from where they were, once the
// page is seen again. A pause the visitor asked for stays.
let hidden_pause = false;
let sound_suspended = false;
function visibility_changed() {
  if (intro === null) return;
  if (document.visibilityState === "hidden") {
    release_held_keys();
    if (!status.paused && status.screen === "graphics") {
      hidden_pause = true;
      set_paused(true);
    }
    sound_suspended = audio_context !== null && audio_context.state === "running";
    if (sound_suspended) audio_context.suspend();
  } else {
    if (sound_suspended && audio_context !== null) audio_context.resume();
    sound_suspended = false;
    if (hidden_pause) {
      hidden_pause = false;
      set_paused(false);
    }
  }
}
document.addEventListener("visibilitychange", visibility_changed);

// --- touch: the controls show once the page has seen a touch or a coarse pointer.
function touch_seen() {
  if (status.touch) return;
  status.touch = true;
  root.classList.add("touch");
  if (status.screen === "graphics") page_shown();
  place_picture();
}
const coarse = matchMedia("(pointer: coarse)");
if (coarse.matches) touch_seen();
coarse.addEventListener("change", () => { if (coarse.matches) touch_seen(); });

window.addEventListener("pointerdown", (event) => {
  if (event.pointerType === "touch" || event.pointerType === "pen") touch_seen();
  // The first click or tap of an embedded page only lets the sound out.
  if (!sound_hint.hidden) {
    unlock_audio();
    event.preventDefault();
    return;
  }
  unlock_audio();
  // A tap on the picture is a tap of SPACE: the intro's own rules say what it does (the title
  // ignores it, a page opens the secret part).
  const on_picture = event.target === view || event.target === crt_canvas;
  if (on_picture && event.pointerType !== "mouse" && intro !== null && status.screen === "graphics") {
    send_key("Space", scan_space, true);
    const picture = event.target;
    const lift = () => {
      picture.removeEventListener("pointerup", lift);
      picture.removeEventListener("pointercancel", lift);
      if (intro_keys.codes.has("Space")) send_key("Space", scan_space | release, false);
    };
    picture.addEventListener("pointerup", lift);
    picture.addEventListener("pointercancel", lift);
  }
}, true);
for (const picture of [view, crt_canvas]) {
  picture.addEventListener("contextmenu", (event) => { if (event.pointerType !== "mouse") event.preventDefault(); });
}

// ESC as a tap: pressed, then let go a moment later (each byte stands for a frame).
escape_button.addEventListener("click", () => {
  escape_button.blur();
  if (intro === null || status.screen !== "graphics") return;
  send_key("Escape", scan_esc, true);
  send_key("Escape", scan_esc | release, false);
});

// --- what the host calls
globalThis.tarvelox_page = {
  show_graphics() {
    show("graphics");
  },
  show_text() {
    lines = [""];
    column = 0;
    answered_lines = 0;
    render_lines();
    speak([], true);
    show("text");
  },
  put_frame(rgba, shown, width, height, spans) {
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
  },
  write_text,
  give_scripts(page, secret) {
    scripts = { page, secret };
    said = { page_end: 0, secret: false, lines: 0 };
  },
  show_words,
  view_size() {
    return (view_device.width << 16) | view_device.height;
  },
  sleep_until(ms, frame) {
    status.frame = frame;
    status.frame_ms = ms;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        intro_sleep = null;
        resolve();
      }, Math.max(0, ms - performance.now()));
      intro_sleep = { timer, resolve };
    });
  },
  console_key() {
    if (console_keys.length > 0) return Promise.resolve(console_keys.shift());
    keep_offline_copy();
    page_shown();
    return new Promise((resolve) => {
      console_waiter = resolve;
      lines_view.classList.add("asking");
    });
  },
  start_again() {
    page_shown();
    status.ended = true;
    again_button.hidden = false;
    again_button.focus();
    return new Promise((resolve) => {
      again_button.onclick = () => {
        again_button.hidden = true;
        again_button.onclick = null;
        console_keys = [];
        status.ended = false;
        resolve();
      };
    });
  },
  address_answers() {
    return address_answers(location.search);
  },
  async fetch_file(name) {
    return name === data_file_name ? data_file : null;
  },
  open_audio,
  load_music,
  audio_playing(playing) {
    if (audio_node !== null) audio_node.port.postMessage({ playing });
  },
  release_music() {
    if (audio_node !== null) audio_node.port.postMessage({ release: true });
  },
  close_audio,
};

// Started at once: the program compiles as it loads (a browser without WebAssembly throws: that is
// an answer too).
const intro_made = create_intro({
  // The program compiled while it loaded; instantiated here with the imports the runtime offers.
  instantiateWasm(imports, receive) {
    program.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((error) => {
        lines = [`The intro cannot start in this browser: ${error.message || error}`];
        render_lines();
        page_shown();
      });
    return {};
  },
});
// Without sound the page's own player judges the module: made and set up while the intro loads.
if (globalThis.tarvelox_page.address_answers()?.sound === false) make_judge().catch(() => {});

try {
  intro = await intro_made;
  // A page opened in a tab out of sight waits until it is seen.
  visibility_changed();
} catch (error) {
  lines = [`The intro cannot start in this browser: ${error.message || error}`];
  render_lines();
  page_shown();
}
