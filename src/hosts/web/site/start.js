// The page's first steps, taken as the browser reads the page, before any of its files has come
// in: the fetches of the program, the data file and the music's player, each compiled as it streams
// in, and the sound output with the player in its AudioWorklet where the address answers the set-up
// with sound at a rate (without sound, the player's code for the main thread). The build puts this
// module, bundled with address.js, in index.html as a classic script, which leaves what it began in
// globalThis.tarvelox_start for page.js to take over. Nothing here touches the page's elements,
// which are not there yet, but for its root.
import { address_answers } from "./address.js";

// The page stays black as it starts, where the picture or the set-up soon follows (page.js); a start
// that takes longer than this shows the loading screen, whether the page's scripts have come or not.
const starting_ms = 300;
setTimeout(() => document.documentElement.classList.remove("starting"), Math.max(0, starting_ms - performance.now()));

const program_file_name = "tarvelox.wasm";
const data_file_name = "tarvelox.dat";
const music_file_name = "music.wasm";

// What the page makes of each file the progress bar counts: the program and the music's player
// compiled as they stream in (the player, from a server that does not name it application/wasm,
// once it has come in), the data file's bytes.
const takes = new Map([
  [program_file_name, (response) => WebAssembly.compileStreaming(response)],
  [data_file_name, async (response) => new Uint8Array(await response.arrayBuffer())],
  [music_file_name, async (response) => {
    const spare = response.clone();
    try {
      return await WebAssembly.compileStreaming(response);
    } catch {
      return WebAssembly.compile(await spare.arrayBuffer());
    }
  }],
]);

// `name` fetched (past the browser's cache when `again`) and taken as it streams in: { counted,
// taken }, `counted` a copy of the response whose bytes the progress bar counts (the browser reads
// the response itself, as it does for a fetch, so it may keep the compiled program for the next
// visit), `taken` what the page makes of it. Throws why not where the server has no file.
async function begin_load(name, again) {
  const response = await fetch(name, again ? { cache: "reload" } : {});
  if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
  const counted = response.clone();
  const taken = takes.get(name)(response);
  // Reported where the page takes it over.
  taken.catch(() => {});
  return { counted, taken };
}

// The program is built with WebAssembly's SIMD: a browser without it (Safari before 16.4) is told so
// (page.js) rather than given a program it cannot compile. Asked of the smallest module that uses it.
const wasm_simd = typeof WebAssembly === "object" && WebAssembly.validate(new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
]));
if (!wasm_simd) takes.delete(program_file_name);

// The first try at each of them, begun now; a failure is the page's to name and try again.
const first_loads = new Map([...takes.keys()].map((name) => [name, begin_load(name, false)]));
for (const started of first_loads.values()) started.catch(() => {});

// Another try at `name`, past the browser's cache.
const load_again = (name) => begin_load(name, true);

// The music's player, compiled once as it streams in: the worklet and the main thread instantiate it.
// Its failure is the sound's to name, not the loading's.
const music_compile = first_loads.get(music_file_name).then((started) => started.taken);
music_compile.catch(() => {});

// Why this browser can make no sound output here, or "" where it can. Outside a secure context
// (plain http on a name other than localhost) a browser may name AudioWorkletNode and yet give a
// context no worklet.
function sound_missing() {
  if (typeof AudioContext === "undefined" || typeof AudioWorkletNode === "undefined" || !("audioWorklet" in AudioContext.prototype)) {
    return "this browser offers no AudioWorklet here (it needs https or 127.0.0.1)";
  }
  return "";
}

// The sound output at `rate`: the audio context and its worklet, given the music's player. Nothing
// here waits for the worklet's answer (in WebKit one sometimes takes a second): it takes its
// messages in order, and says only what fails (sound.js). Throws why not.
async function make_audio(rate) {
  const missing = sound_missing();
  if (missing !== "") throw new Error(missing);
  // Music, as a video's sound: an iPhone plays it with the silent switch on.
  if (navigator.audioSession) navigator.audioSession.type = "playback";
  // The worklet's blocks as large as the output's buffer (1024 frames, 23 ms, at "playback"), where the
  // browser takes the hint: one call for what took eight, the same latency (a browser that does not
  // keeps its 128 frames).
  // A rate the browser runs no context at (Firefox's lowest is 8000 Hz, the set-up's 4000): the
  // context at a whole multiple of it, and the worklet holds each frame it renders for that many, as
  // a DAC holds its value until the next sample.
  let context;
  let hold = 1;
  for (;;) {
    try {
      context = new AudioContext({ sampleRate: rate * hold, latencyHint: "playback", renderSizeHint: 1024 });
      break;
    } catch (error) {
      if (error.name !== "NotSupportedError" || rate * (hold + 1) > 96000) throw error;
      ++hold;
    }
  }
  try {
    await context.audioWorklet.addModule("sound_worklet.js");
    const node = new AudioWorkletNode(context, "tarvelox-music", {
      numberOfInputs: 0, outputChannelCount: [2], processorOptions: { hold },
    });
    node.port.postMessage({ player: await music_compile });
    node.connect(context.destination);
    return { context, node };
  } catch (error) {
    context.close();
    throw error;
  }
}

// An address that answers the set-up with sound at a rate has the sound output made now, while the
// rest loads: making it (the worklet's thread, its script, the player in it) takes the browser tens
// of milliseconds, which would otherwise come before the first frame. The set-up takes it when it
// opens the sound at that rate: { rate, made }, or null.
const answer = address_answers(location.search);
const early_audio = (() => {
  if (answer === null || answer.sound !== true || !(answer.rate > 0) || sound_missing() !== "") return null;
  const made = make_audio(answer.rate);
  made.catch(() => {});
  return { rate: answer.rate, made };
})();

// The page's own player judges the module, with the code of the worklet's script, fetched now: the
// intro learns whether its music loads without a round trip to the audio thread.
const player_code = import("./sound_worklet.js");
player_code.catch(() => {});

globalThis.tarvelox_start = {
  address_answers, data_file_name, early_audio, first_loads, load_again, make_audio, music_compile, player_code,
  music_file_name, program_file_name, sound_missing, wasm_simd,
};
