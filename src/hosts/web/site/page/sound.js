// The sound output: the audio context and its worklet with the music's player, made ahead where the
// address answers the set-up (start.js), else when the set-up opens it; and a player on this thread
// that judges the module's bytes, so that the intro need not wait on the audio thread to learn it.
import {
  early_audio as audio_made_early, make_audio, music_compile, player_code as early_player_code,
  sound_missing as worklet_missing,
} from "./first_steps.js";
import { status } from "./state.js";

const sound_hint = document.getElementById("sound-hint");
const mute_button = document.getElementById("mute");

export let audio_context = null;
export let audio_node = null;
// The music's volume, between the worklet and the output: the Mute button's.
let volume = null;
// The Mute button and F8: the music off and on again, where there is sound.
export function toggle_mute() {
  if (mute_button.hidden) return;
  const muted = mute_button.getAttribute("aria-pressed") !== "true";
  mute_button.setAttribute("aria-pressed", String(muted));
  if (volume !== null) volume.gain.value = muted ? 0 : 1;
}
mute_button.addEventListener("click", toggle_mute);

// The sound held by the browser (until the visitor's first act) or interrupted (a call on a phone)
// goes on at the visitor's next act (`acted`; false where the page asks of itself).
export function unlock_audio(acted = true) {
  if (audio_context !== null && (audio_context.state === "suspended" || audio_context.state === "interrupted")) {
    if (acted && audio_context.state === "suspended" && navigator.getAutoplayPolicy?.("audiocontext") === "allowed") {
      watch_output(audio_context);
    }
    audio_context.resume().catch(() => {});
  }
}

// A browser that says its contexts may play now (Firefox, once the visitor has acted) and yet has
// not started the one made ahead eight seconds after the visitor's act (no sound server) says so on
// the picture a while, in place of the hint, with no Mute to offer; should it start after all, the
// sound is let out as ever.
const hint_text = sound_hint.textContent;
let output_dead = false;
let watched = null;
function watch_output(context) {
  if (watched === context) return;
  watched = context;
  setTimeout(() => {
    if (audio_context !== context || context.state !== "suspended") return;
    console.warn("no sound: this browser's audio output does not start");
    output_dead = true;
    mute_button.hidden = true;
    sound_hint.textContent = "No sound: this browser's audio output does not start.";
    sound_hint.hidden = false;
    setTimeout(() => { if (output_dead) sound_hint.hidden = true; }, 8000);
  }, 8000);
}

// Until the first click or tap (an embedded page, an address that answers the set-up), the browser
// holds the sound back: said on the picture, and that click only lets the sound out.
export const sound_held = () => !output_dead && !sound_hint.hidden;

function show_sound_hint() {
  if (output_dead && audio_context?.state === "running") {
    output_dead = false;
    sound_hint.textContent = hint_text;
    mute_button.hidden = false;
  }
  if (output_dead) return;
  sound_hint.hidden = !(audio_context !== null && audio_context.state === "suspended");
}

// A browser that says its contexts may play now (Firefox, once the visitor has acted) and yet does
// not start one (without a sound server) never will: seen on a context of its own, given five seconds
// (a first context can take two to start on a busy machine), asked once. True where it starts or the
// browser does not say.
let output_seen = null;
function output_starts() {
  if (navigator.getAutoplayPolicy?.("audiocontext") !== "allowed") return true;
  if (output_seen === null) {
    const probe = new AudioContext();
    output_seen = new Promise((resolve) => {
      const seen = () => { if (probe.state === "running") resolve(true); };
      probe.onstatechange = seen;
      seen();
      setTimeout(() => resolve(false), 5000);
    }).finally(() => probe.close());
  }
  return output_seen;
}

// Why no sound output can be made here, which the set-up says in place of offering one; "" where it
// can. The address's sound=on is not held up by the look at the output: its own output is made already.
export async function sound_missing() {
  const missing = worklet_missing();
  if (missing !== "" || early_audio !== null) return missing;
  return (await output_starts()) ? "" : "this browser's audio output does not start";
}

// The sound output made ahead of the set-up, while the intro loads (start.js): { rate, made }, or
// null once the set-up has taken it (or when there is none).
let early_audio = audio_made_early;

// Empty when the sound is on; else why not, which the set-up prints (and the console keeps, as the
// text screen gives way to the canvas at once).
export async function open_audio(rate) {
  const early = early_audio;
  early_audio = null;
  try {
    if (early !== null && early.rate !== rate) early.made.then((made) => made.context.close(), () => {});
    ({ context: audio_context, node: audio_node } = await (early !== null && early.rate === rate ? early.made : make_audio(rate)));
    const context = audio_context;
    context.onstatechange = () => {
      // An interruption (a call, another app's sound): asked to go on, which the browser does once it ends.
      if (context.state === "interrupted") context.resume().catch(() => {});
      show_sound_hint();
    };
    // The worklet speaks only of what fails: the music goes silent then, as the console says.
    audio_node.port.onmessage = (event) => console.warn(`sound: ${event.data.error}`);
    status.audio_node = audio_node;
    volume = context.createGain();
    volume.gain.value = mute_button.getAttribute("aria-pressed") === "true" ? 0 : 1;
    audio_node.disconnect();
    audio_node.connect(volume).connect(context.destination);
    mute_button.hidden = false;
    status.audio_out = volume;
    // Without a key or click yet (the address answered the set-up), the browser holds the sound
    // back until the first one.
    unlock_audio(false);
    show_sound_hint();
    return "";
  } catch (error) {
    close_audio();
    console.warn(`no sound: ${error.message || error}`);
    return String(error.message || error);
  }
}

// The player's code here, from the worklet's script (start.js fetched it).
const player_functions = () => early_player_code;

// The player that judges the module's bytes here, set up (warm_up) once it is made: begun as the
// page loads (page.js).
let judge = null;
export function make_judge() {
  judge = (async () => {
    const { instantiate_player, warm_up } = await player_functions();
    const player = await instantiate_player(await music_compile);
    warm_up(player);
    return player;
  })();
  return judge;
}

// True when the module's bytes hold a module, as the player here judges them; else libopenmpt's word
// on them goes to the console. The worklet's player is given them too, without waiting for its word.
export async function load_music(bytes) {
  let answer;
  try {
    const { load_module } = await player_functions();
    const player = await (judge ?? make_judge());
    answer = load_module(player, bytes);
    player._player_release();
  } catch (error) {
    answer = { loaded: false, log: `the music's player cannot start: ${error.message || error}` };
  }
  if (!answer.loaded) console.warn(`music: ${answer.log.trim()}`);
  else if (audio_node !== null) audio_node.port.postMessage({ load: bytes });
  return answer.loaded;
}

export function close_audio() {
  if (audio_context !== null) audio_context.close();
  audio_context = null;
  audio_node = null;
  status.audio_node = null;
  volume = null;
  status.audio_out = null;
  mute_button.hidden = true;
  output_dead = false;
  sound_hint.textContent = hint_text;
  show_sound_hint();
}
