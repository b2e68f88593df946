// The page address's answers to the set-up, by property over many query strings: whatever the
// address holds, the answer is one the set-up knows (no answer, no sound, sound at a rate, or a
// value it names as not on offer), and only the sound= and rate= that come first count.
//   node tests/web/address_test.mjs [COUNT] [SEED]
import { test } from "node:test";
import assert from "node:assert/strict";

import { address_answers } from "../../src/hosts/web/site/address.js";

const count = Number(process.argv[2] ?? 20000);
const first_seed = Number(process.argv[3] ?? 1);

// A small repeatable generator (xorshift32), so that a failure names the seed that shows it again.
function generator(seed) {
  let x = seed >>> 0 || 1;
  const next = () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x;
  };
  return { below: (n) => next() % n, pick: (list) => list[next() % list.length] };
}

const keys = ["sound", "rate", "embed", "Sound", "RATE", "sound ", "s%6Fund", "rate%3D", "", "x", "sound[]", "%", "%zz"];
const values = [
  "on", "default", "none", "off", "", "ON", "on ", "+on", "o%6E", "none%00", "%", "%zz", "%E2%82%AC", "%FF",
  "4000", "8000", "36000", "44100", "62799", "22050", "48000", "1", "0", "044100", "999999", "1000000", "-44100", "44100.0", "4e4", "0x5622",
  "44 100", "44%20100", "٤٤١٠٠", "Infinity", "NaN", "=", "&", "#", "?",
];
const bytes = "&=?#%+; /\\\"'<>\u0000\u00e9\ud83d\ude00aZ09";

// A query string: parts that are key=value, bare keys or noise, with an optional leading "?".
function random_query(g) {
  const parts = [];
  for (let n = g.below(6); n > 0; --n) {
    const kind = g.below(10);
    if (kind < 6) parts.push(`${g.pick(keys)}=${g.pick(values)}`);
    else if (kind < 7) parts.push(g.pick(keys));
    else {
      let noise = "";
      for (let m = g.below(8); m > 0; --m) noise += bytes[g.below(bytes.length)];
      parts.push(noise);
    }
  }
  return (g.below(2) ? "?" : "") + parts.join(g.below(8) ? "&" : g.pick(["&&", ";", "&amp;"]));
}

// What the set-up does with an answer: the page's host takes sound null as a sound= to ask about,
// a rate of 0 as none given, any other rate as asked for (and refused when not on offer).
function check(search) {
  let answer;
  assert.doesNotThrow(() => { answer = address_answers(search); }, `address ${JSON.stringify(search)}`);
  const query = new URLSearchParams(search);
  const said = `address ${JSON.stringify(search)} gave ${JSON.stringify(answer)}`;
  if (!query.has("sound") && !query.has("rate") && !query.has("embed")) {
    assert.equal(answer, null, said);
    return;
  }
  assert.ok(answer !== null && typeof answer === "object", said);
  assert.deepEqual(Object.keys(answer).sort(), ["rate", "sound"], said);
  assert.ok([true, false, null].includes(answer.sound), said);
  // The host reads the rate into a 32-bit integer.
  assert.ok(Number.isInteger(answer.rate) && answer.rate === (answer.rate | 0), said);
  const sound = query.get("sound") ?? (query.has("embed") ? "on" : null);
  if (answer.sound !== true) {
    assert.equal(answer.rate, 0, said);
    assert.equal(answer.sound === false, sound === "none", said);
    return;
  }
  assert.ok(sound === null || sound === "on" || sound === "default", said);
  const rate = query.get("rate");
  if (rate === null) assert.equal(answer.rate, 0, said);
  else if (answer.rate === -1) assert.ok(!/^[1-9][0-9]{0,5}$/.test(rate), said);
  else assert.equal(String(answer.rate), rate, said);
}

test("any query string gives an answer the set-up knows", () => {
  for (let seed = first_seed; seed < first_seed + count; ++seed) {
    const search = random_query(generator(seed));
    try {
      check(search);
    } catch (error) {
      error.message = `seed ${seed}: ${error.message}`;
      throw error;
    }
  }
});

test("only the first sound= and rate= count, and other keys change nothing", () => {
  const g = generator(first_seed);
  for (let i = 0; i < count / 10; ++i) {
    const search = random_query(g);
    const answer = address_answers(search);
    const base = search.startsWith("?") ? search : `?${search}`;
    const more = `${base}&sound=${g.pick(values)}&rate=${g.pick(values)}&other=${g.pick(values)}`;
    const query = new URLSearchParams(search);
    // Keys added after the first sound= and rate= leave the answer as it was.
    if (query.has("sound") && query.has("rate")) assert.deepEqual(address_answers(more), answer, more);
    assert.deepEqual(address_answers(`${base}&x=${g.pick(values)}`), answer, search);
  }
});

test("a few addresses and their answers", () => {
  const cases = [
    ["", null], ["?", null], ["?x=1", null],
    ["?sound=on", { sound: true, rate: 0 }], ["?sound=default&rate=62799", { sound: true, rate: 62799 }],
    ["?rate=4000", { sound: true, rate: 4000 }], ["?sound=none&rate=abc", { sound: false, rate: 0 }],
    ["?sound=off", { sound: null, rate: 0 }], ["?sound=", { sound: null, rate: 0 }],
    ["?rate=abc", { sound: true, rate: -1 }], ["?rate=0", { sound: true, rate: -1 }],
    ["?rate=1234", { sound: true, rate: 1234 }], ["?sound=on&sound=none", { sound: true, rate: 0 }],
    ["?embed", { sound: true, rate: 0 }], ["?embed&sound=none", { sound: false, rate: 0 }],
    ["?embed&rate=8000", { sound: true, rate: 8000 }],
  ];
  for (const [search, expected] of cases) assert.deepEqual(address_answers(search), expected, search);
});
