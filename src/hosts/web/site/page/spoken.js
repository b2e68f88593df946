// The live region: the text of the page being shown, and the secret text as it is typed, for
// screen readers (the canvas is a picture to them). The host tells which part of the intro's
// scripts is in view; their control codes, the page font's ornaments and empty lines are not read.
const spoken = document.getElementById("spoken");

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

export function speak(lines_to_say, replace) {
  if (replace) spoken.replaceChildren();
  for (const line of lines_to_say.filter((l) => l !== "")) {
    const row = document.createElement("div");
    row.textContent = line;
    spoken.append(row);
  }
}

export function show_words(page_end, typed, secret) {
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

// The intro's scripts, given once it runs: the text pages' and the secret text's bytes.
export function give_scripts(page, secret) {
  scripts = { page, secret };
  said = { page_end: 0, secret: false, lines: 0 };
}
