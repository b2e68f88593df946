// The page around the intro: its two screens (the canvas of mode 0x13 and the text screen), the
// keys, full screen, the data file, the sound output and the status that tests and benchmarks read.
// The intro's host reaches all of it through `tarvelox_page`.
import { controller_byte, host_keys } from "./keys.js";
import create_intro from "./tarvelox.js";

const data_file_name = "tarvelox.dat";
const pcm_chunk_frames = 2048;

const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const text_screen = document.getElementById("text");
const lines_view = document.getElementById("lines");
const again_button = document.getElementById("again");
const full_button = document.getElementById("full");
const context2d = canvas.getContext("2d", { alpha: false });

// Fetched at once, beside the page, while the WebAssembly compiles.
const data_fetch = fetch(data_file_name).then(
  async (response) => {
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  },
);
data_fetch.catch(() => {});

// What tests and benchmarks read: counts and times, never anything the intro depends on.
const status = {
  first_frame_ms: null,
  frames_presented: 0,
  frame: 0,
  frame_ms: 0,
  screen: "text",
  ended: false,
  audio_node: null,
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
  canvas.hidden = screen !== "graphics";
  text_screen.hidden = screen !== "text";
}

// --- sound
let audio_context = null;
let audio_node = null;

function unlock_audio() {
  if (audio_context !== null && audio_context.state === "suspended") audio_context.resume();
}

// Empty when the sound is on; else why not, which the set-up prints (and the console keeps, as the
// text screen gives way to the canvas at once).
async function open_audio(rate, render) {
  try {
    if (typeof AudioWorkletNode === "undefined") {
      throw new Error("this browser offers no AudioWorklet here (it needs https or 127.0.0.1)");
    }
    audio_context = new AudioContext({ sampleRate: rate, latencyHint: "playback" });
    await audio_context.audioWorklet.addModule(new URL("sound_worklet.js", import.meta.url));
    audio_node = new AudioWorkletNode(audio_context, "tarvelox-pcm", {
      numberOfInputs: 0,
      outputChannelCount: [2],
    });
    audio_node.port.onmessage = () => {
      const pcm = render(pcm_chunk_frames);
      audio_node.port.postMessage({ pcm }, [pcm.buffer]);
    };
    audio_node.connect(audio_context.destination);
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
  audio_playing(playing) {
    if (audio_node !== null) audio_node.port.postMessage({ playing });
  },
  close_audio,
};

try {
  intro = await create_intro();
} catch (error) {
  lines = [`The intro cannot start in this browser: ${error.message || error}`];
  render_lines();
}
