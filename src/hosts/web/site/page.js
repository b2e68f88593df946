// The page around the intro: its two screens (the canvas of mode 0x13 and the text screen), the
// keys, full screen, pause, the picture saved, the scale and the CRT look, the data file, the sound
// output and the status that tests and benchmarks read. The intro's host reaches all of it through
// `tarvelox_page`.
import { controller_byte, host_keys } from "./keys.js";
import { instantiate_player, load_module } from "./music_player.js";
import create_intro from "./tarvelox.js";

const data_file_name = "tarvelox.dat";

const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const text_screen = document.getElementById("text");
const lines_view = document.getElementById("lines");
const again_button = document.getElementById("again");
const full_button = document.getElementById("full");
const pause_button = document.getElementById("pause");
const save_button = document.getElementById("save");
const look_button = document.getElementById("look");
const view = document.getElementById("view");
const crt_canvas = document.getElementById("crt");
const context2d = canvas.getContext("2d", { alpha: false });
const view2d = view.getContext("2d", { alpha: false });

// Fetched at once, beside the page, while the WebAssembly compiles.
const data_fetch = fetch(data_file_name).then(
  async (response) => {
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  },
);
data_fetch.catch(() => {});
// The music's player, compiled once as it streams in (from a server that does not name it
// application/wasm, once it has come in): the worklet and the main thread instantiate it.
const music_compile = (async () => {
  try {
    return await WebAssembly.compileStreaming(fetch("music.wasm"));
  } catch {
    return WebAssembly.compile(await (await fetch("music.wasm")).arrayBuffer());
  }
})();
music_compile.catch(() => {});

// What tests and benchmarks read: counts and times, never anything the intro depends on.
const status = {
  first_frame_ms: null,
  frames_presented: 0,
  frame: 0,
  frame_ms: 0,
  screen: "text",
  ended: false,
  audio_node: null,
  paused: false,
  scale: "sharp",
  look: "plain",
};
globalThis.tarvelox_status = status;

let intro = null;

// --- the text screen: a terminal's rules, LF starts a new line, CR goes back to its start.
let lines = [""];
let column = 0;
let console_waiter = null;
let console_keys = [];

function render_lines() {
  lines_view.replaceChildren();
  for (const line of lines) {
    const row = document.createElement("div");
    row.textContent = line.length > 0 ? line : "\u00a0";
    // A choice of the set-up ("  1  ...") answers it when clicked.
    const choice = /^ {2}(\d) {2}\S/.exec(line);
    if (choice !== null) {
      row.className = "choice";
      row.addEventListener("click", () => console_key_typed(choice[1].charCodeAt(0)));
    }
    lines_view.append(row);
  }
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
    lines_view.classList.remove("asking");
    resolve(key);
  } else {
    console_keys.push(key);
  }
}

function show(screen) {
  status.screen = screen;
  const graphics = screen === "graphics";
  text_screen.hidden = graphics;
  for (const button of [pause_button, save_button, look_button]) button.hidden = !graphics;
  if (!graphics && status.paused) set_paused(false);
  place_picture();
}

// --- the picture: #screen holds the 320x200 frame as the host draws it; #view shows it scaled as
// the address asks (?scale=sharp, the default, exact or integer), #crt with the CRT look (?look=crt,
// the button, F9) where the browser offers WebGL.
const address = new URLSearchParams(location.search);
if (["sharp", "exact", "integer"].includes(address.get("scale"))) status.scale = address.get("scale");
let crt = null;
let crt_refused = false;

// The largest whole factors that fit, each pixel as near 6/5 as tall as wide as they allow.
function whole_factors(width, height) {
  for (let across = Math.max(1, Math.floor(width / 320)); across >= 1; --across) {
    const low = Math.floor((across * 6) / 5), high = Math.ceil((across * 6) / 5);
    const order = (across * 6) % 5 <= 2 ? [low, high] : [high, low];
    for (const down of order) if (down >= 1 && down * 200 <= height) return [across, down];
  }
  return [1, 1];
}

// Sizes the canvas that shows the picture, and draws it again.
function place_picture() {
  const graphics = status.screen === "graphics";
  const with_crt = status.look === "crt" && crt !== null;
  view.hidden = !graphics || with_crt;
  crt_canvas.hidden = !graphics || !with_crt;
  if (!graphics) return;
  const ratio = window.devicePixelRatio || 1;
  const box_w = Math.min(window.innerWidth, (window.innerHeight * 4) / 3);
  const box_h = (box_w * 3) / 4;
  if (with_crt) {
    crt_canvas.width = Math.round(box_w * ratio);
    crt_canvas.height = Math.round(box_h * ratio);
  } else if (status.scale === "sharp") {
    // Every intro pixel the same size: enlarged by whole factors to at least the box's device
    // pixels, which the browser's smooth scaling then brings down to the box.
    view.width = 320 * Math.ceil((box_w * ratio) / 320);
    view.height = 200 * Math.ceil((box_h * ratio) / 200);
  } else {
    view.width = 320;
    view.height = 200;
  }
  view.classList.toggle("exact", status.scale !== "sharp");
  if (status.scale === "integer" && !with_crt) {
    const [across, down] = whole_factors(Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio));
    view.style.width = `${(320 * across) / ratio}px`;
    view.style.height = `${(200 * down) / ratio}px`;
  } else {
    view.style.width = "";
    view.style.height = "";
  }
  draw_picture();
}

function draw_picture() {
  if (status.screen !== "graphics") return;
  if (status.look === "crt" && crt !== null) {
    crt.draw(canvas);
    return;
  }
  view2d.imageSmoothingEnabled = false;
  view2d.drawImage(canvas, 0, 0, view.width, view.height);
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
if (address.get("look") === "crt") set_look("crt");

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

// --- sound
let audio_context = null;
let audio_node = null;

function unlock_audio() {
  if (audio_context !== null && audio_context.state === "suspended") audio_context.resume();
}

// The sound output at `rate`: the audio context and its worklet, with the music's player in it.
// Throws why not.
async function make_audio(rate) {
  if (typeof AudioWorkletNode === "undefined") {
    throw new Error("this browser offers no AudioWorklet here (it needs https or 127.0.0.1)");
  }
  const context = new AudioContext({ sampleRate: rate, latencyHint: "playback" });
  try {
    await context.audioWorklet.addModule(new URL("sound_worklet.js", import.meta.url));
    const node = new AudioWorkletNode(context, "tarvelox-music", { numberOfInputs: 0, outputChannelCount: [2] });
    const player = await worklet_call(node, { player: await music_compile });
    if (!player.ready) throw new Error(`the music's player cannot start: ${player.error}`);
    node.connect(context.destination);
    return { context, node };
  } catch (error) {
    context.close();
    throw error;
  }
}

// The sound output made ahead of the set-up, while the intro loads (see below): { rate, made }.
let early_audio = null;

// Empty when the sound is on; else why not, which the set-up prints (and the console keeps, as the
// text screen gives way to the canvas at once).
async function open_audio(rate) {
  const early = early_audio;
  early_audio = null;
  try {
    if (early !== null && early.rate !== rate) early.made.then((made) => made.context.close(), () => {});
    ({ context: audio_context, node: audio_node } = await (early !== null && early.rate === rate ? early.made : make_audio(rate)));
    status.audio_node = audio_node;
    // Without a key or click yet (the address answered the set-up), the browser holds the sound
    // back until the first one.
    unlock_audio();
    return "";
  } catch (error) {
    close_audio();
    console.warn(`no sound: ${error.message || error}`);
    return String(error.message || error);
  }
}

// A message to the worklet and its answer.
function worklet_call(node, message) {
  return new Promise((resolve) => {
    node.port.onmessage = (event) => resolve(event.data);
    node.port.postMessage(message);
  });
}

// The module's bytes to the worklet's player; without sound output, to a player here that only
// judges them. True when they hold a module; else libopenmpt's word on them goes to the console.
async function load_music(bytes) {
  let answer;
  try {
    answer = audio_node !== null ? await worklet_call(audio_node, { load: bytes })
                                 : load_module(await instantiate_player(await music_compile), bytes);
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
}

// --- full screen
function toggle_full_screen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  stage.requestFullscreen().then(() => {
    // In full screen ESC is the intro's as well: holding it leaves full screen.
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
  }, () => {});
}
full_button.addEventListener("click", () => {
  unlock_audio();
  toggle_full_screen();
  full_button.blur();
});

// --- keys
const page_keys = new host_keys();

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
  if (event.ctrlKey || event.metaKey || intro === null) return;
  const byte = controller_byte(event.code, down);
  if (byte === null) return;
  // ESC while paused goes on, and the intro ends as it always does.
  if (event.code === "Escape" && down && status.paused) set_paused(false);
  // The intro's keys are its own: no scrolling on SPACE, no focus moves on TAB.
  if (!/^F\d+$/.test(event.code)) event.preventDefault();
  if (down && event.repeat) return;
  intro._web_key_byte(byte);
}
window.addEventListener("keydown", (event) => key_event(event, true));
window.addEventListener("keyup", (event) => key_event(event, false));
window.addEventListener("pointerdown", unlock_audio);

// --- what the host calls
globalThis.tarvelox_page = {
  show_graphics() {
    show("graphics");
  },
  show_text() {
    lines = [""];
    column = 0;
    render_lines();
    show("text");
  },
  put_frame(rgba) {
    const picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), 320, 200);
    context2d.putImageData(picture, 0, 0);
    draw_picture();
    ++status.frames_presented;
    if (status.first_frame_ms === null) status.first_frame_ms = performance.now();
  },
  write_text,
  sleep_until(ms, frame) {
    status.frame = frame;
    status.frame_ms = ms;
    return new Promise((resolve) => setTimeout(resolve, Math.max(0, ms - performance.now())));
  },
  console_key() {
    if (console_keys.length > 0) return Promise.resolve(console_keys.shift());
    return new Promise((resolve) => {
      console_waiter = resolve;
      lines_view.classList.add("asking");
    });
  },
  start_again() {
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
    const query = new URLSearchParams(location.search);
    // As the real program's options: a rate alone means the default output at that rate.
    // A value not on offer is reported (sound null, rate -1) so the set-up can say so as it asks.
    const sound = query.get("sound");
    if (sound === "none") return { sound: false, rate: 0 };
    if (sound === null && !query.has("rate")) return null;
    if (sound !== null && sound !== "on" && sound !== "default") return { sound: null, rate: 0 };
    const rate_text = query.get("rate");
    if (rate_text === null) return { sound: true, rate: 0 };
    return { sound: true, rate: /^[1-9][0-9]{0,5}$/.test(rate_text) ? Number(rate_text) : -1 };
  },
  async fetch_file(name) {
    if (name !== data_file_name) return null;
    try {
      return await data_fetch;
    } catch (error) {
      console.warn(`${data_file_name}: ${error.message || error}`);
      return null;
    }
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

// Started at once, so that the WebAssembly streams in and compiles meanwhile (a browser without it
// throws: that is an answer too).
const intro_made = (async () => create_intro())();
// An address that answers the set-up with sound at a rate has the sound output made while the intro
// compiles: making it takes the browser tens of milliseconds, which would otherwise come before the
// first frame. The set-up takes it when it opens the sound at that rate.
{
  const answer = globalThis.tarvelox_page.address_answers();
  if (answer !== null && answer.sound === true && answer.rate > 0) {
    early_audio = { rate: answer.rate, made: make_audio(answer.rate) };
    early_audio.made.catch(() => {});
  }
}

try {
  intro = await intro_made;
} catch (error) {
  lines = [`The intro cannot start in this browser: ${error.message || error}`];
  render_lines();
}
