// The three browser engines behind one small driver, for the tests that run the same steps in each:
// Chromium (Debian's chromium, playwright-core), Firefox (Debian's firefox-esr, puppeteer-core over
// WebDriver BiDi, its sound through a private PulseAudio server) and WebKit (Debian's WebKitGTK
// MiniBrowser under its own Xvfb, driven by WebKitWebDriver's HTTP protocol). Each engine starts its
// browser and every server it needs, and ends each of them by its pid.
//
// An engine is { name, missing(): why it cannot run here or null, start(): a session }; a session is
// { new_page(viewport), sound_peak(page, seconds), close() }; a page is { goto(url), reload(),
// evaluate(fn, arg), press(key), click(selector), close() }. `evaluate` runs `fn` (a self-contained
// function with a JSON result) in the page and awaits it; `press` takes a key's character or one of
// Escape, Enter, Tab, the arrows, F2, F8 and F12, after any modifiers held ("Alt+Enter", "Shift+Tab");
// `click` is a real click at the middle of the
// first element `selector` matches.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { chromium_path, launch_browser } from "./browser.mjs";

const firefox_path = process.env.TARVELOX_FIREFOX ?? "/usr/bin/firefox-esr";
const webkit_driver_path = process.env.TARVELOX_WEBKIT_DRIVER ?? "/usr/bin/WebKitWebDriver";
const minibrowser_path = process.env.TARVELOX_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function on_path(name) {
  return (process.env.PATH ?? "").split(":").some((dir) => dir !== "" && existsSync(join(dir, name)));
}

const missing_of = (files) => {
  const absent = files.filter((f) => (f.startsWith("/") ? !existsSync(f) : !on_path(f)));
  return absent.length === 0 ? null : `not installed: ${absent.join(", ")}`;
};

// Polls `probe` (async, true when done) every 50 ms for up to `seconds`.
async function until(probe, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await probe()) return;
    await pause(50);
  }
  throw new Error(`${what}: not within ${seconds} s`);
}

// A process of the test's own, ended by its pid: SIGTERM, then SIGKILL should it linger.
function own_process(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], ...options });
  let errors = "";
  child.stderr?.on("data", (chunk) => { errors = (errors + chunk).slice(-4000); });
  const gone = new Promise((resolve) => child.once("exit", resolve));
  return {
    child,
    errors: () => errors,
    async end() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      process.kill(child.pid, "SIGTERM");
      if (await Promise.race([gone.then(() => true), pause(3000).then(() => false)])) return;
      process.kill(child.pid, "SIGKILL");
      await gone;
    },
  };
}

// The pids of every living process below `pid`, from /proc.
async function descendants(pid) {
  const parent = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const below = [];
  for (const [p] of parent) {
    for (let up = parent.get(p); up !== undefined && up > 1; up = parent.get(up)) {
      if (up === pid) { below.push(p); break; }
    }
  }
  return below;
}

// Ends those of `pids` that are still the test's own (below this process): a pid that ended and was
// given to another process is left alone.
async function end_pids(pids) {
  const own = new Set(await descendants(process.pid));
  for (const pid of pids.filter((p) => own.has(p))) {
    try { process.kill(pid, "SIGKILL"); } catch { /* already gone */ }
  }
}

// A free TCP port on 127.0.0.1 for a server the test starts.
function free_port() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// An X server of the test's own on the first display it finds free (Xvfb's -displayfd).
async function start_xvfb() {
  const x = own_process("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    x.child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    x.child.once("exit", () => reject(new Error(`Xvfb ended: ${x.errors()}`)));
  });
  return { display, end: x.end };
}

// A private PulseAudio server with one null sink, and `peak(seconds)`: the loudest sample played into
// it over that time, read from the sink's monitor by parec (16-bit, from 0 to 1).
async function start_pulseaudio() {
  const dir = await mkdtemp(join(tmpdir(), "tarvelox-pulse-"));
  const socket = join(dir, "socket");
  const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, XDG_CONFIG_HOME: dir };
  const server = own_process("pulseaudio", [
    "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
    "-L", `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    "-L", "module-null-sink sink_name=tarvelox rate=48000",
  ], { env });
  const address = `unix:${socket}`;
  const client_env = { ...env, PULSE_SERVER: address };
  try {
    await until(async () => {
      if (server.child.exitCode !== null) throw new Error(`pulseaudio ended: ${server.errors()}`);
      return existsSync(socket);
    }, 10, "pulseaudio's socket");
  } catch (error) {
    await server.end();
    throw error;
  }
  return {
    address,
    async peak(seconds) {
      const rate = 48000;
      const parec = own_process("parec", ["-d", "tarvelox.monitor", "--format=s16le", `--rate=${rate}`, "--channels=2"],
        { env: client_env, stdio: ["ignore", "pipe", "pipe"] });
      const chunks = [];
      parec.child.stdout.on("data", (chunk) => chunks.push(chunk));
      await pause(seconds * 1000);
      await parec.end();
      const bytes = Buffer.concat(chunks);
      let peak = 0;
      for (let i = 0; i + 1 < bytes.length; i += 2) peak = Math.max(peak, Math.abs(bytes.readInt16LE(i)));
      // Half of what the time holds at the least (four bytes a frame): parec did record.
      if (bytes.length < seconds * rate * 2) throw new Error(`parec recorded ${bytes.length} bytes in ${seconds} s`);
      return peak / 32768;
    },
    async end() {
      await server.end();
      await rm(dir, { recursive: true, force: true });
    },
  };
}

// The loudest sample the page's sound output sent out over `seconds`, through an analyser on it:
// for an engine whose sound the test cannot hear at a server.
export function analyser_peak(page, seconds) {
  return page.evaluate(async (ms) => {
    // After the page's volume where it has one: what the visitor hears.
    const node = globalThis.tarvelox_status.audio_out ?? globalThis.tarvelox_status.audio_node;
    if (!globalThis.tarvelox_analyser) {
      globalThis.tarvelox_analyser = node.context.createAnalyser();
      globalThis.tarvelox_analyser.fftSize = 2048;
      node.connect(globalThis.tarvelox_analyser);
    }
    const analyser = globalThis.tarvelox_analyser;
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return peak;
  }, seconds * 1000);
}

const chromium = {
  name: "Chromium",
  missing: () => missing_of([chromium_path]),
  async start() {
    // playwright names no pid: the browser's are the processes below this one that the launch made.
    const before = new Set(await descendants(process.pid));
    const browser = await launch_browser();
    const pids = (await descendants(process.pid)).filter((p) => !before.has(p));
    return {
      async new_page(viewport) {
        const page = await browser.newPage({ viewport });
        return {
          goto: (url) => page.goto(url).then(() => {}),
          reload: () => page.reload().then(() => {}),
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          press: (key) => page.keyboard.press(key === " " ? "Space" : key),
          click: (selector) => page.click(selector),
          close: () => page.close(),
        };
      },
      sound_peak: analyser_peak,
      async close() {
        await browser.close();
        await end_pids(pids);
      },
    };
  },
};

const firefox = {
  name: "Firefox",
  missing: () => missing_of([firefox_path, "pulseaudio", "parec"]),
  // `sound_server` false: no sound server for the browser to play through, as on a machine without one.
  async start({ sound_server = true } = {}) {
    const { default: puppeteer } = await import("puppeteer-core");
    const sound = sound_server ? await start_pulseaudio() : { address: "unix:/nonexistent", end: async () => {} };
    let browser;
    try {
      browser = await puppeteer.launch({
        browser: "firefox", executablePath: firefox_path, headless: true,
        env: { ...process.env, PULSE_SERVER: sound.address },
      });
    } catch (error) {
      await sound.end();
      throw error;
    }
    const pid = browser.process()?.pid;
    return {
      async new_page(viewport) {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        return {
          goto: (url) => page.goto(url).then(() => {}),
          reload: () => page.reload().then(() => {}),
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          async press(key) {
            const keys = key.split(/\+(?=.)/);
            for (const k of keys.slice(0, -1)) await page.keyboard.down(k);
            await page.keyboard.press(keys.at(-1));
            for (const k of keys.slice(0, -1).reverse()) await page.keyboard.up(k);
          },
          click: (selector) => page.click(selector),
          close: () => page.close(),
        };
      },
      // The sound output heard where it plays, at the sound server.
      sound_peak: (page, seconds) => sound.peak(seconds),
      async close() {
        try {
          await browser.close();
        } finally {
          if (pid !== undefined) await end_pids([pid, ...(await descendants(pid))]);
          await sound.end();
        }
      },
    };
  },
};

// WebDriver's key values for the keys that are not characters.
const webdriver_keys = {
  Escape: "\uE00C", Enter: "\uE007", Alt: "\uE00A", Shift: "\uE008", Tab: "\uE004",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  F2: "\uE032", F8: "\uE038", F12: "\uE03C",
};

const webkit = {
  name: "WebKit",
  missing: () => missing_of([webkit_driver_path, minibrowser_path, "Xvfb"]),
  // `engine_options`: JavaScriptCore's options for the browser (its JSC_ variables), as { name: value }.
  async start({ engine_options = {} } = {}) {
    const x = await start_xvfb();
    const port = await free_port();
    // Without compositing the web process does not hit WebKit's own crash on canvas pages under Xvfb.
    const env = { ...process.env, DISPLAY: x.display, WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
    for (const [name, value] of Object.entries(engine_options)) env[`JSC_${name}`] = value;
    const driver = own_process(webkit_driver_path, [`--port=${port}`, "--host=127.0.0.1"], { env });
    const base = `http://127.0.0.1:${port}`;
    async function call(method, path, body) {
      const response = await fetch(base + path, {
        method, headers: { "content-type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const answer = await response.json();
      if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
      return answer.value;
    }
    let session;
    try {
      await until(() => call("GET", "/status").then(() => true, () => false), 10, "WebKitWebDriver's status");
      session = (await call("POST", "/session", {
        capabilities: { alwaysMatch: {
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": { binary: minibrowser_path, args: ["--automation"] },
        } },
      })).sessionId;
    } catch (error) {
      await driver.end();
      await x.end();
      throw new Error(`${error.message} ${driver.errors()}`);
    }
    const at = (path) => `/session/${session}${path}`;
    // One page at a time: the session's window, sized for each.
    return {
      async new_page(viewport) {
        await call("POST", at("/window/rect"), viewport);
        // The window's outer size is what WebDriver sets: the page's own is made up to the size asked.
        const inner = await call("POST", at("/execute/sync"), { script: "return [innerWidth, innerHeight];", args: [] });
        if (inner[0] !== viewport.width || inner[1] !== viewport.height) {
          await call("POST", at("/window/rect"), {
            width: 2 * viewport.width - inner[0], height: 2 * viewport.height - inner[1],
          });
        }
        return {
          goto: (url) => call("POST", at("/url"), { url }).then(() => {}),
          reload: () => call("POST", at("/refresh"), {}).then(() => {}),
          evaluate: (fn, arg) => call("POST", at("/execute/sync"), {
            script: `return (${fn}).apply(null, arguments);`, args: [arg ?? null],
          }),
          press: (key) => {
            const values = key.split(/\+(?=.)/).map((k) => webdriver_keys[k] ?? k);
            const actions = [...values.map((value) => ({ type: "keyDown", value })),
              ...values.reverse().map((value) => ({ type: "keyUp", value }))];
            return call("POST", at("/actions"), { actions: [{ type: "key", id: "keyboard", actions }] })
              .then(() => call("DELETE", at("/actions")));
          },
          async click(selector) {
            const element = await call("POST", at("/element"), { using: "css selector", value: selector });
            await call("POST", at(`/element/${Object.values(element)[0]}/click`), {});
          },
          close: () => call("POST", at("/url"), { url: "about:blank" }).then(() => {}),
        };
      },
      sound_peak: analyser_peak,
      async close() {
        const browsers = await descendants(driver.child.pid);
        try {
          await call("DELETE", at(""));
        } finally {
          await end_pids(browsers);
          await driver.end();
          await x.end();
        }
      },
    };
  },
};

export const engines = [chromium, firefox, webkit];
export { firefox, webkit };
