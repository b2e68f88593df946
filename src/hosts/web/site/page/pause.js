// Pause: the run stands at its next frame boundary, the worklet holds the music where it is.
import { audio_node } from "./sound.js";
import { intro, status } from "./state.js";

export const pause_button = document.getElementById("pause");

export function set_paused(paused) {
  if (intro === null || paused === status.paused) return;
  status.paused = paused;
  intro._web_pause(paused ? 1 : 0);
  if (audio_node !== null) audio_node.port.postMessage({ held: paused });
  pause_button.setAttribute("aria-pressed", String(paused));
  pause_button.textContent = paused ? "Go on" : "Pause";
  document.title = paused ? "tarvelox - paused" : "tarvelox";
}
pause_button.addEventListener("click", () => {
  set_paused(!status.paused);
});
