// What the intro's host calls (page_bridge.cpp): globalThis.tarvelox_page.
import { page_shown } from "./first_look.js";
import { address_answers, data_file_name } from "./first_steps.js";
import { sleep_until } from "./intro_wait.js";
import { data_file } from "./loading.js";
import { pause_button, set_paused } from "./pause.js";
import { look_button, place_picture, put_frame, view_size } from "./picture.js";
import { save_button } from "./picture_file.js";
import { audio_node, close_audio, load_music, open_audio, sound_missing } from "./sound.js";
import { give_scripts, show_words, speak } from "./spoken.js";
import { status } from "./state.js";
import { clear_text, console_key, start_again, write_text } from "./text_screen.js";
import { escape_button, secret_button } from "./touch.js";

const text_screen = document.getElementById("text");

// The text screen or the picture, with the picture's controls.
function show(screen) {
  if (screen === "text" || status.touch) page_shown();
  status.screen = screen;
  const graphics = screen === "graphics";
  text_screen.hidden = graphics;
  for (const button of [escape_button, secret_button, pause_button, save_button, look_button]) button.hidden = !graphics;
  if (!graphics && status.paused) set_paused(false);
  place_picture();
}

globalThis.tarvelox_page = {
  show_graphics() {
    ++status.graphics_shown;
    show("graphics");
  },
  show_text() {
    clear_text();
    speak([], true);
    show("text");
  },
  put_frame,
  write_text,
  give_scripts,
  show_words,
  view_size,
  sleep_until,
  console_key,
  start_again,
  address_answers() {
    return address_answers(location.search);
  },
  async fetch_file(name) {
    return name === data_file_name ? data_file : null;
  },
  sound_missing,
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
