// The music's WebAssembly module (music.wasm and its glue music.js) from either end: the page's
// AudioWorklet plays with it, the page's main thread asks it whether the bytes hold a module when
// there is no sound output. Both instantiate the one module that the page compiled while it loaded.
import create_music from "./music.js";

// libopenmpt seeds its random numbers (what the replay draws by chance, anew at every load, as it
// does natively) from the clock and the system's random source, which the worklet's scope offers
// only as Date and Math.random.
if (typeof performance === "undefined") globalThis.performance = { now: () => Date.now() };
if (typeof crypto === "undefined") {
  globalThis.crypto = {
    getRandomValues(array) {
      for (let i = 0; i < array.length; ++i) array[i] = Math.floor(Math.random() * 256);
      return array;
    },
  };
}

export function instantiate_player(compiled) {
  return create_music({
    // The worklet's scope has no URL to find the file with; the module is compiled already anyway.
    locateFile: (name) => name,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
  });
}

// Loads `bytes` into `player`: { loaded, log }, the log saying why not.
export function load_module(player, bytes) {
  player.HEAPU8.set(bytes, player._player_module_bytes(bytes.length));
  const loaded = player._player_load() === 1;
  return { loaded, log: player.UTF8ToString(player._player_load_log()) };
}

// libopenmpt sets itself up at its first module, once in each instance (its code's first run, its
// allocations), so a first load is several times as slow as later ones. A module of
// one empty pattern, loaded as soon as the player is made, does it while the intro is still loading,
// not when it asks for its music.
export function warm_up(player) {
  const empty = new Uint8Array(1084 + 1024);
  empty[950] = 1;  // one position in the song, pattern 0
  empty[951] = 127;
  empty.set([77, 46, 75, 46], 1080);  // "M.K.": four channels, 31 samples (all empty)
  load_module(player, empty);
  player._player_release();
}
