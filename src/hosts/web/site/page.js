// The page around the intro: its two screens (the canvas of mode 0x13 and the text screen), the
// loading of the program and the data file, the keys and the touch controls, full screen, pause,
// the picture saved, the scale and the CRT look, the sound output, the live region for screen
// readers, the offline copy and the status that tests and benchmarks read, each a module of
// page/. The intro's host reaches all of it through `tarvelox_page` (page/host.js). The build serves
// them bundled as this one script, with the intro's runtime (tarvelox.js) beside it.
import "./page/host.js";
import { visibility_changed } from "./page/hidden_page.js";
import { program } from "./page/loading.js";
import { make_judge } from "./page/sound.js";
import { intro_made } from "./page/state.js";
import { say_cannot_start } from "./page/text_screen.js";
import create_intro from "./tarvelox.js";

// Started at once: the program compiles as it loads (a browser without WebAssembly throws: that is
// an answer too).
const intro_making = create_intro({
  // The program compiled while it loaded; instantiated here with the imports the runtime offers.
  instantiateWasm(imports, receive) {
    program.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(say_cannot_start);
    return {};
  },
});
// The page's own player judges the module: made and set up while the intro loads.
make_judge().catch(() => {});

try {
  intro_made(await intro_making);
  // A page opened in a tab out of sight waits until it is seen.
  visibility_changed();
} catch (error) {
  say_cannot_start(error);
}
