// The screen's size and the data file's regions for the web tests, read from src/layout/layout.h, the
// header the intro and the data file builder share, so that no test writes the numbers again.
import { readFileSync } from "node:fs";

const header = readFileSync(new URL("../../src/layout/layout.h", import.meta.url), "utf8");

// Each `inline constexpr <type> <name> = <sum of numbers and earlier names>;`.
const values = {};
for (const [, name, expression] of header.matchAll(/inline constexpr [\w:]+ (\w+) = ([^;]+);/g)) {
  values[name] = expression.split("+").reduce((sum, term) => {
    const t = term.trim();
    const v = /^\d+$/.test(t) ? Number(t) : values[t];
    if (v === undefined) throw new Error(`layout.h: ${name} = ${expression}: ${t} is not known`);
    return sum + v;
  }, 0);
}

export const layout = Object.freeze(values);
