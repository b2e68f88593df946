// The offline copy: a service worker keeps this build's files, fetched once the page is up (its
// first picture shown, or the set-up asking), so that they do not hold up the start.
import { status } from "./state.js";

let offline_copy_asked = false;
export function keep_offline_copy() {
  if (offline_copy_asked || !("serviceWorker" in navigator)) return;
  offline_copy_asked = true;
  navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then(
    () => navigator.serviceWorker.ready.then(() => { status.offline_ready = true; }),
    (error) => console.warn(`no offline copy: ${error.message || error}`),
  );
}
