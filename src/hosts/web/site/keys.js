// The page's key events as the PC keyboard controller's data port shows them: set-1 make codes on
// key down, make code + 128 on key up. Keys the PC sends as several bytes leave the last one in the
// port: an E0-prefixed key (cursor keys, Insert..Page Down, right Ctrl and Alt, keypad Enter and /,
// the Windows and menu keys) reads as its second byte, so cursor Up reads 72 like keypad 8. Print
// Screen reads 55 down and 170 up; Pause sends everything on the press (197) and nothing on release.

const make_codes = new Map([
  ["Escape", 0x01],
  ["Digit1", 0x02], ["Digit2", 0x03], ["Digit3", 0x04], ["Digit4", 0x05], ["Digit5", 0x06],
  ["Digit6", 0x07], ["Digit7", 0x08], ["Digit8", 0x09], ["Digit9", 0x0a], ["Digit0", 0x0b],
  ["Minus", 0x0c], ["Equal", 0x0d], ["Backspace", 0x0e], ["Tab", 0x0f],
  ["KeyQ", 0x10], ["KeyW", 0x11], ["KeyE", 0x12], ["KeyR", 0x13], ["KeyT", 0x14],
  ["KeyY", 0x15], ["KeyU", 0x16], ["KeyI", 0x17], ["KeyO", 0x18], ["KeyP", 0x19],
  ["BracketLeft", 0x1a], ["BracketRight", 0x1b], ["Enter", 0x1c], ["ControlLeft", 0x1d],
  ["KeyA", 0x1e], ["KeyS", 0x1f], ["KeyD", 0x20], ["KeyF", 0x21], ["KeyG", 0x22],
  ["KeyH", 0x23], ["KeyJ", 0x24], ["KeyK", 0x25], ["KeyL", 0x26],
  ["Semicolon", 0x27], ["Quote", 0x28], ["Backquote", 0x29], ["ShiftLeft", 0x2a],
  // Browsers report the ISO key left of Enter as Backslash too: it is wired where that key is.
  ["Backslash", 0x2b],
  ["KeyZ", 0x2c], ["KeyX", 0x2d], ["KeyC", 0x2e], ["KeyV", 0x2f], ["KeyB", 0x30],
  ["KeyN", 0x31], ["KeyM", 0x32], ["Comma", 0x33], ["Period", 0x34], ["Slash", 0x35],
  ["ShiftRight", 0x36], ["NumpadMultiply", 0x37], ["AltLeft", 0x38], ["Space", 0x39],
  ["CapsLock", 0x3a],
  ["F1", 0x3b], ["F2", 0x3c], ["F3", 0x3d], ["F4", 0x3e], ["F5", 0x3f],
  ["F6", 0x40], ["F7", 0x41], ["F8", 0x42], ["F9", 0x43], ["F10", 0x44],
  ["NumLock", 0x45], ["ScrollLock", 0x46],
  ["Numpad7", 0x47], ["Numpad8", 0x48], ["Numpad9", 0x49], ["NumpadSubtract", 0x4a],
  ["Numpad4", 0x4b], ["Numpad5", 0x4c], ["Numpad6", 0x4d], ["NumpadAdd", 0x4e],
  ["Numpad1", 0x4f], ["Numpad2", 0x50], ["Numpad3", 0x51], ["Numpad0", 0x52],
  ["NumpadDecimal", 0x53], ["IntlBackslash", 0x56], ["F11", 0x57], ["F12", 0x58],
  // Japanese keys: Katakana/Hiragana, Ro, Henkan, Muhenkan, Yen.
  ["KanaMode", 0x70], ["IntlRo", 0x73], ["Convert", 0x79], ["NonConvert", 0x7b], ["IntlYen", 0x7d],
  // E0-prefixed keys.
  ["NumpadEnter", 0x1c], ["ControlRight", 0x1d], ["NumpadDivide", 0x35], ["AltRight", 0x38],
  ["Home", 0x47], ["ArrowUp", 0x48], ["PageUp", 0x49], ["ArrowLeft", 0x4b], ["ArrowRight", 0x4d],
  ["End", 0x4f], ["ArrowDown", 0x50], ["PageDown", 0x51], ["Insert", 0x52], ["Delete", 0x53],
  ["MetaLeft", 0x5b], ["MetaRight", 0x5c], ["ContextMenu", 0x5d],
]);

// The byte the port holds after the key `code` (a KeyboardEvent's code) goes down or up; null when
// the key has no PC counterpart or sends nothing on that edge.
export function controller_byte(code, down) {
  if (code === "PrintScreen") return down ? 0x37 : 0xaa;
  if (code === "Pause") return down ? 0xc5 : null;
  const make = make_codes.get(code);
  if (make === undefined) return null;
  return down ? make : make | 0x80;
}

// Alt+Enter belongs to the page (full screen); so does the release of an Enter it took, which
// `enter_taken` remembers between events.
export class host_keys {
  constructor() {
    this.enter_taken = false;
  }

  // What the page does on a key of its own that is not Alt+Enter: "pause", "look" (the CRT look),
  // "save" (the picture, F12 as in the native program), "mute" (F8) or "controls" (F2: the keyboard to
  // the page's controls, as TAB is the intro's); null for the intro's keys. Both edges of these keys are the
  // page's. F10 pauses as Pause does, for keyboards without a Pause key (laptops, Macs): the intro acts
  // on no F key, and F10 is not, as F11 is, the browser's full screen.
  static command(code) {
    if (code === "Pause" || code === "F10") return "pause";
    if (code === "F9") return "look";
    if (code === "F12") return "save";
    if (code === "F8") return "mute";
    if (code === "F2") return "controls";
    return null;
  }

  // True when the event is the page's own and must not reach the intro.
  take(code, down, alt) {
    if (code !== "Enter") return false;
    const taken = down ? alt : this.enter_taken;
    if (taken) this.enter_taken = down;
    return taken;
  }
}

// Ctrl or Meta with these keys is the browser's (tabs, windows, reload, address, find, print, zoom,
// developer tools): the browser acts on them and the intro never sees them. Every other key reaches
// the intro with Ctrl or Meta held, as it does the real program.
const browser_keys = new Set([
  "KeyT", "KeyN", "KeyW", "KeyR", "KeyL", "KeyQ", "KeyF", "KeyG", "KeyP", "KeyS", "KeyO", "KeyH",
  "KeyJ", "KeyD", "KeyU", "KeyK", "KeyE", "Tab", "PageUp", "PageDown", "F4", "F5", "Equal", "Minus",
  "NumpadAdd", "NumpadSubtract", "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6",
  "Digit7", "Digit8", "Digit9",
]);
const developer_keys = new Set(["KeyI", "KeyJ", "KeyC", "Delete"]);

export function browser_shortcut(code, ctrl, meta, shift) {
  if (!ctrl && !meta) return false;
  return browser_keys.has(code) || (shift && developer_keys.has(code));
}

// The keys the intro has seen go down and not yet up: when the page loses the keyboard (another
// window, another tab), their releases never come, so the page sends them itself, as a window does
// when it loses focus.
export class held_keys {
  constructor() {
    this.codes = new Set();
  }

  // Keeps track of a key event the intro was sent.
  seen(code, down) {
    if (down) this.codes.add(code);
    else this.codes.delete(code);
  }

  // The keys still held, now counted as released.
  release_all() {
    const codes = [...this.codes];
    this.codes.clear();
    return codes;
  }
}
