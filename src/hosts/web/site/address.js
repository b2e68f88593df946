// The page address's answers to the set-up, read as the real program reads its options: sound=on
// or sound=default (or a rate alone) is the browser's output, sound=none no sound, rate= a replay
// rate. A value not on offer is reported (sound null, rate -1) so the set-up names it as it asks.
// Returns null when the address answers nothing, else { sound: true | false | null, rate } with
// rate 0 when none was given. Embedded (embed in the address), the page asks nothing: the sound is
// on at 44100 Hz unless the address says more.
export function address_answers(search) {
  const query = new URLSearchParams(search);
  const sound = query.get("sound") ?? (query.has("embed") ? "on" : null);
  if (sound === "none") return { sound: false, rate: 0 };
  if (sound === null && !query.has("rate")) return null;
  if (sound !== null && sound !== "on" && sound !== "default") return { sound: null, rate: 0 };
  const rate_text = query.get("rate");
  if (rate_text === null) return { sound: true, rate: 0 };
  return { sound: true, rate: /^[1-9][0-9]{0,5}$/.test(rate_text) ? Number(rate_text) : -1 };
}
