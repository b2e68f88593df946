// The text screen: a terminal's rules, LF starts a new line, CR goes back to its start. The set-up
// asks its questions here, and a key typed or a choice clicked answers them.
import { page_shown } from "./first_look.js";
import { keep_offline_copy } from "./offline_copy.js";
import { unlock_audio } from "./sound.js";
import { status } from "./state.js";

const text_screen = document.getElementById("text");
const lines_view = document.getElementById("lines");
const again_button = document.getElementById("again");

let lines = [""];
let column = 0;
// Lines before this one hold questions already answered: their choices are plain text now.
let answered_lines = 0;
let console_waiter = null;
let console_keys = [];

function render_lines() {
  lines_view.replaceChildren();
  lines.forEach((line, index) => {
    // A choice of the set-up ("  1  ...", "  A  ...") answers it when clicked or tapped.
    const choice = index >= answered_lines ? /^ {2}([0-9A-Z]) {2}\S/.exec(line) : null;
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
  // As a terminal, the last line in view: on a screen too low for the question (a phone's landscape
  // under its browser's bars), "Your choice:" and the choices just above it.
  text_screen.scrollTop = text_screen.scrollHeight;
}

// An empty screen.
export function clear_text() {
  lines = [""];
  column = 0;
  answered_lines = 0;
  render_lines();
}

export function write_text(bytes) {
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

// Why the intro cannot start, the screen's one line.
export function say_cannot_start(error) {
  lines = [`The intro cannot start in this browser: ${error.message || error}`];
  render_lines();
  page_shown();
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

// A key pressed while the text screen shows: a character is typed, but once the run has ended
// (its "Start again" showing) and with Ctrl or Meta held.
export function text_key_down(event) {
  if (!event.ctrlKey && !event.metaKey && event.key.length === 1 && again_button.hidden) {
    console_key_typed(event.key.charCodeAt(0));
  }
}

// The next key typed, once one is.
export function console_key() {
  if (console_keys.length > 0) return Promise.resolve(console_keys.shift());
  keep_offline_copy();
  page_shown();
  return new Promise((resolve) => {
    console_waiter = resolve;
    lines_view.classList.add("asking");
  });
}

// The run has ended: settles once "Start again" is clicked, the keys typed before it forgotten.
export function start_again() {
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
}
