// The page's key events as keyboard controller bytes, and the page's own Alt+Enter.
//   node tests/web/keys_test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";

import { browser_shortcut, controller_byte, held_keys, host_keys } from "../../src/hosts/web/site/keys.js";

test("key events become the bytes the controller's port holds", () => {
  const cases = [
    // code, down, byte
    ["Escape", true, 1], ["Escape", false, 129],
    ["Space", true, 57], ["Space", false, 185],
    ["Digit1", true, 2], ["Digit6", true, 7], ["Digit0", true, 11], ["Tab", true, 15], ["KeyW", true, 17],
    // E0-prefixed keys leave their second byte: cursor Up reads as keypad 8 does.
    ["ArrowUp", true, 72], ["Numpad8", true, 72], ["ArrowUp", false, 200], ["NumpadEnter", true, 28],
    ["ControlRight", false, 157], ["MetaLeft", true, 91],
    ["PrintScreen", true, 55], ["PrintScreen", false, 170],
    ["Pause", true, 197], ["Pause", false, null],
    ["IntlBackslash", true, 86], ["IntlYen", true, 125],
    ["F13", true, null], ["AudioVolumeUp", true, null], ["", true, null],
  ];
  for (const [code, down, byte] of cases) assert.equal(controller_byte(code, down), byte, `${code} ${down ? "down" : "up"}`);
});

test("Pause, F10, F9, F12, F8 and F2 are the page's own commands; every other key is the intro's", () => {
  const cases = [
    ["Pause", "pause"], ["F10", "pause"], ["F9", "look"], ["F12", "save"], ["F8", "mute"], ["F2", "controls"],
    ["F1", null], ["F11", null], ["Tab", null], ["Escape", null], ["Space", null], ["Enter", null],
  ];
  for (const [code, command] of cases) assert.equal(host_keys.command(code), command, code);
});

test("Alt+Enter is the page's, its Enter's release too, and plain Enter the intro's", () => {
  const sequences = [
    // events as [code, down, alt] -> taken by the page?
    [[["Enter", true, true], ["Enter", false, true]], [true, true]],
    // Alt let go first: the release still belongs to the press the page took.
    [[["AltLeft", true, true], ["Enter", true, true], ["AltLeft", false, false], ["Enter", false, false]],
      [false, true, false, true]],
    [[["Enter", true, false], ["Enter", false, false]], [false, false]],
    // Alt pressed while a plain Enter is held: its release is the intro's.
    [[["Enter", true, false], ["Enter", false, true]], [false, false]],
    [[["KeyA", true, true], ["KeyA", false, true]], [false, false]],
  ];
  for (const [events, taken] of sequences) {
    const keys = new host_keys();
    assert.deepEqual(events.map(([code, down, alt]) => keys.take(code, down, alt)), taken, JSON.stringify(events));
  }
});

test("Ctrl and Meta reach the intro, but for the browser's own shortcuts", () => {
  const cases = [
    // code, ctrl, meta, shift -> the browser's?
    ["Escape", true, false, false, false], ["KeyC", true, false, false, false], ["Space", false, true, false, false],
    ["ControlLeft", true, false, false, false], ["KeyA", true, false, true, false],
    ["KeyW", true, false, false, true], ["KeyT", false, true, false, true], ["KeyR", true, false, false, true],
    ["Tab", true, false, true, true], ["Digit1", true, false, false, true], ["Equal", true, false, false, true],
    ["KeyI", true, false, true, true], ["KeyI", true, false, false, false],
    ["KeyW", false, false, false, false], ["Digit1", false, false, true, false],
  ];
  for (const [code, ctrl, meta, shift, browsers] of cases) {
    assert.equal(browser_shortcut(code, ctrl, meta, shift), browsers, `${code} ctrl=${ctrl} meta=${meta} shift=${shift}`);
  }
});

test("keys still held when the page loses the keyboard are let go, once", () => {
  const keys = new held_keys();
  for (const [code, down] of [["Space", true], ["KeyA", true], ["KeyA", false], ["Escape", true], ["Space", true]]) keys.seen(code, down);
  assert.deepEqual(keys.release_all().sort(), ["Escape", "Space"]);
  assert.deepEqual(keys.release_all(), []);
});
