// The loading: the program and the music's player compile while they stream in, beside the data
// file; one bar counts the bytes of all three against their sizes, which the build wrote into the page.
import { page_shown } from "./first_look.js";
import { data_file_name, first_loads, load_again, music_file_name, program_file_name, wasm_simd } from "./first_steps.js";

const loading = document.getElementById("loading");
const loading_what = document.getElementById("loading-what");
const progress_bar = document.getElementById("progress");
const loading_failed = document.getElementById("loading-failed");
const retry_button = document.getElementById("retry");

const known_sizes = new Map(
  document.querySelector('meta[name="tarvelox-sizes"]').content.split(" ").filter((s) => s.includes("="))
    .map((s) => s.split("=")).map(([name, size]) => [name, Number(size)]),
);
const loaded_bytes = new Map([...first_loads.keys()].map((name) => [name, 0]));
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
  // Plain digits: the locale's formatter is slow to set up, and its first use would fall in the
  // page's start.
  const kib = (n) => String(Math.round(n / 1024));
  const names = [...loaded_bytes.keys()];
  loading_what.textContent = `Loading ${names.slice(0, -1).join(", ")} and ${names.at(-1)}: ${kib(done)} of ${kib(total)} KiB`;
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

// The bytes of `started` (a fetch that start.js began) as they come, moving the bar.
async function count(name, started) {
  const counting = started.counted.body.getReader();
  for (;;) {
    const { done, value } = await counting.read();
    if (done) return;
    loaded_bytes.set(name, loaded_bytes.get(name) + value.length);
    progress_moved();
  }
}

// The body of `name` as a stream whose bytes move the bar, from the fetch that start.js began. A
// failure names the file and waits for "Try again", then fetches it anew; the promise settles only
// with the file.
async function load(name) {
  for (let attempt = 0; ; ++attempt) {
    loaded_bytes.set(name, 0);
    try {
      const started = await (attempt === 0 ? first_loads.get(name) : load_again(name));
      const [taken] = await Promise.all([started.taken, count(name, started)]);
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

// The program compiled, and the data file's bytes. Without WebAssembly's SIMD the intro cannot start
// (page.js says why), and there is nothing to wait for.
export const program = wasm_simd ? load(program_file_name)
  : Promise.reject(new Error("its WebAssembly has no SIMD (Safari 16.4, Chrome 91, Firefox 89 and later have it)"));
export const data_file = load(data_file_name);

// The music's player is counted, not waited for: the intro starts without it, and its failure is
// the sound's to name (sound.js).
const music_counted = first_loads.get(music_file_name).then((started) => count(music_file_name, started)).catch(() => {});

Promise.all([program, data_file, music_counted]).finally(() => {
  loading.hidden = true;
}).catch(() => {});
