// What the two browser harnesses share: their command line of steps, the
// headless Chromium they drive, the steps run against a movie on a page, and
// the exit protocol (0 played cleanly, 1 the movie did not load or Ruffle
// complained, 2 usage error or harness fault).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { chromium } from "playwright-core";

import { decodePng } from "./png.mjs";

export const CHROMIUM = "/usr/bin/chromium";
export const FIREFOX = "/usr/bin/firefox-esr";

// Chromium's switches for a quiet run: no GPU, no first-run pages, no
// traffic of its own in the background.
export const CHROMIUM_QUIET_ARGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

// The harness ends the browser itself on a signal (harnessMain).
export const KEEP_SIGNALS = {handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false};

// Chromium's sandbox does not run as root.
export function runsAsRoot() {
  return process.getuid?.() === 0;
}

// A fresh, empty browser profile, removed when the session ends.
export function freshProfile(session, prefix) {
  const profile = mkdtempSync(join(tmpdir(), prefix));
  session.cleanups.push(() => rmSync(profile, {recursive: true, force: true}));
  return profile;
}

export class UsageError extends Error {}

// argv: positional arguments and steps, in any order before the steps.
export function parseArgs(argv) {
  const steps = [];
  const positionals = [];
  let timeout = 60000;
  let viewport;
  let device;
  let throttle = 0;
  let loading = false;
  let hash = "";
  const point = (v) => {
    const m = /^(\d+),(\d+)$/.exec(v ?? "");
    if (!m) throw new UsageError(`expected X,Y, got "${v}"`);
    return {x: Number(m[1]), y: Number(m[2])};
  };
  const ms = (v) => {
    if (!/^\d+$/.test(v ?? "")) throw new UsageError(`expected milliseconds, got "${v}"`);
    return Number(v);
  };
  // X,Y,RRGGBB,MS[,TOL]: a pixel to wait for, its colour, the wait, the tolerance.
  const awaitedColour = (v = "") => {
    const m = /^(\d+),(\d+),([0-9a-fA-F]{6}),(\d+)(?:,(\d+))?$/.exec(v);
    if (!m) throw new UsageError(`expected X,Y,RRGGBB,MS[,TOL], got "${v}"`);
    const c = parseInt(m[3], 16);
    return {x: Number(m[1]), y: Number(m[2]), rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff], ms: Number(m[4]),
      tolerance: m[5] === undefined ? 24 : Number(m[5])};
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => argv[++i];
    switch (a) {
      case "--wait": steps.push({kind: "wait", ms: ms(value())}); break;
      case "--click": steps.push({kind: "click", ...point(value())}); break;
      case "--move": steps.push({kind: "move", ...point(value())}); break;
      case "--pixel": steps.push({kind: "pixel", ...point(value())}); break;
      case "--shot": {
        const path = value();
        if (!path) throw new UsageError("--shot needs a path");
        steps.push({kind: "shot", path});
        break;
      }
      case "--until-pixel": steps.push({kind: "until", ...awaitedColour(value())}); break;
      case "--until-stage": steps.push({kind: "untilStage", ...awaitedColour(value())}); break;
      case "--count": {
        const v = value() ?? "";
        const m = /^(\d+),(\d+),(\d+),(\d+),([0-9a-fA-F]{6})(?:,(\d+))?$/.exec(v);
        if (!m) throw new UsageError(`expected X,Y,W,H,RRGGBB[,TOL], got "${v}"`);
        const c = parseInt(m[5], 16);
        steps.push({kind: "count", x: Number(m[1]), y: Number(m[2]), w: Number(m[3]), h: Number(m[4]),
          rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff], tolerance: m[6] === undefined ? 24 : Number(m[6])});
        break;
      }
      case "--until-count": {
        const v = value() ?? "";
        const m = /^(\d+),(\d+),(\d+),(\d+),([0-9a-fA-F]{6}),(\d+),(\d+)(?:,(\d+))?$/.exec(v);
        if (!m) throw new UsageError(`expected X,Y,W,H,RRGGBB,MIN,MS[,TOL], got "${v}"`);
        const c = parseInt(m[5], 16);
        steps.push({kind: "untilCount", x: Number(m[1]), y: Number(m[2]), w: Number(m[3]), h: Number(m[4]),
          rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff], min: Number(m[6]), ms: Number(m[7]),
          tolerance: m[8] === undefined ? 24 : Number(m[8])});
        break;
      }
      case "--timeout": timeout = ms(value()); break;
      case "--key": {
        const key = value();
        if (!key) throw new UsageError("--key needs a key name");
        steps.push({kind: "key", key});
        break;
      }
      case "--key-latency": {
        const v = value() ?? "";
        const m = /^([A-Za-z0-9]+),(\d+),(\d+),([0-9a-fA-F]{6}),(\d+)(?:,(\d+))?$/.exec(v);
        if (!m) throw new UsageError(`expected KEY,X,Y,RRGGBB,MS[,TOL], got "${v}"`);
        const c = parseInt(m[4], 16);
        steps.push({kind: "keyLatency", key: m[1], x: Number(m[2]), y: Number(m[3]),
          rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff], ms: Number(m[5]), tolerance: m[6] === undefined ? 24 : Number(m[6])});
        break;
      }
      case "--state": steps.push({kind: "state"}); break;
      case "--tap": steps.push({kind: "tap", ...point(value())}); break;
      case "--swipe": {
        const m = /^(\d+),(\d+),(\d+),(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--swipe takes X1,Y1,X2,Y2");
        steps.push({kind: "swipe", x: Number(m[1]), y: Number(m[2]), x2: Number(m[3]), y2: Number(m[4])});
        break;
      }
      case "--announced": steps.push({kind: "announced"}); break;
      case "--tabs": steps.push({kind: "tabs", ms: ms(value())}); break;
      case "--axe": steps.push({kind: "axe"}); break;
      case "--content": steps.push({kind: "content"}); break;
      case "--back": steps.push({kind: "back"}); break;
      case "--front": steps.push({kind: "front"}); break;
      case "--forward": steps.push({kind: "forward"}); break;
      case "--until-slide": {
        const m = /^(\d+),(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--until-slide takes N,MS");
        steps.push({kind: "untilSlide", number: Number(m[1]), ms: Number(m[2])});
        break;
      }
      case "--presenter": steps.push({kind: "presenter", ms: ms(value())}); break;
      case "--presenter-key": {
        const m = /^([^,]+),(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--presenter-key takes KEY,MS");
        steps.push({kind: "presenter", key: m[1], ms: Number(m[2])});
        break;
      }
      case "--presenter-button": {
        const m = /^([^,]+),(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--presenter-button takes TEXT,MS");
        steps.push({kind: "presenter", button: m[1], ms: Number(m[2])});
        break;
      }
      case "--hash": {
        hash = value() ?? "";
        if (!/^#[^\s]*$/.test(hash)) throw new UsageError("--hash takes #FRAGMENT");
        break;
      }
      case "--device": {
        device = value();
        if (!device) throw new UsageError("--device needs a name");
        break;
      }
      case "--throttle": throttle = ms(value()); break;
      case "--loading": loading = true; break;
      case "--until-audio": steps.push({kind: "untilAudio", ms: ms(value())}); break;
      case "--viewport": {
        const m = /^(\d+)x(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--viewport takes WxH");
        viewport = {width: Number(m[1]), height: Number(m[2])};
        break;
      }
      default:
        if (a.startsWith("-")) throw new UsageError(`unexpected argument "${a}"`);
        positionals.push(a);
    }
  }
  return {positionals, steps, timeout, viewport, device, throttle, loading, hash};
}

// A fresh headless Chromium with a page whose complaints land in
// session.problems.
export async function openBrowser(session, viewport) {
  const context = await chromium.launchPersistentContext(freshProfile(session, "ruffle-run-"), {
    executablePath: CHROMIUM,
    headless: true,
    chromiumSandbox: !runsAsRoot(),
    args: ["--autoplay-policy=user-gesture-required", "--disable-quic", ...CHROMIUM_QUIET_ARGS],
    viewport,
    deviceScaleFactor: 1,
    ...KEEP_SIGNALS,
  });
  session.cleanups.push(() => context.close());

  const page = context.pages()[0] ?? await context.newPage();
  const problems = session.problems;
  page.on("console", (msg) => {
    const complaint = consoleComplaint(msg.type(), msg.text());
    if (complaint) problems.push(complaint);
  });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("response", (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  page.on("requestfailed", (r) => {
    const reason = r.failure()?.errorText ?? "";
    // Under load Chromium sometimes aborts the request of Ruffle's own module
    // after it has been compiled; a module that really failed shows up as
    // "movie did not load".
    if (reason === "net::ERR_ABORTED" && new URL(r.url()).pathname.startsWith("/ruffle/")) return;
    problems.push(`request failed: ${r.url()} ${reason}`);
  });
  return page;
}

// Runs the steps on the stage whose top left corner is at `origin` (page
// pixels) and whose size is `size`; coordinates in steps are stage pixels.
// `own` holds a harness's own steps (kind: async (step, n)), taken first.
// The page is Playwright's or puppeteer's: only what both offer is used.
export async function runSteps(page, steps, origin, size, own = {}) {
  const at = (x, y) => ({x: origin.x + x, y: origin.y + y});
  const pixel = async (x, y) => decodePng(await page.screenshot({clip: {...at(x, y), width: 1, height: 1},
    captureBeyondViewport: false})).rgbAt(0, 0);
  // The pixels of the step's colour in its rectangle.
  const count = async (step) => {
    const png = decodePng(await page.screenshot({clip: {...at(step.x, step.y), width: step.w, height: step.h}}));
    let found = 0;
    for (let y = 0; y < step.h; y++) {
      for (let x = 0; x < step.w; x++) {
        if (png.rgbAt(x, y).every((v, i) => Math.abs(v - step.rgb[i]) <= step.tolerance)) found++;
      }
    }
    return found;
  };
  for (const [index, step] of steps.entries()) {
    const n = index + 1;
    if (own[step.kind]) {
      await own[step.kind](step, n);
    } else if (step.kind === "wait") {
      await sleep(step.ms);
    } else if (step.kind === "click") {
      const p = at(step.x, step.y);
      await page.mouse.click(p.x, p.y);
    } else if (step.kind === "move") {
      const p = at(step.x, step.y);
      await page.mouse.move(p.x, p.y);
    } else if (step.kind === "pixel") {
      print({step: n, x: step.x, y: step.y, rgb: await pixel(step.x, step.y)});
    } else if (step.kind === "count") {
      print({step: n, x: step.x, y: step.y, w: step.w, h: step.h, rgb: step.rgb, count: await count(step)});
    } else if (step.kind === "untilCount") {
      const start = Date.now();
      let seen;
      let reached;
      do {
        seen = await count(step);
        reached = seen >= step.min;
      } while (!reached && Date.now() - start < step.ms && (await sleep(50), true));
      print({step: n, x: step.x, y: step.y, w: step.w, h: step.h, rgb: step.rgb, count: seen, reached,
        ms: Date.now() - start});
    } else if (step.kind === "shot") {
      writeFileSync(step.path, await page.screenshot({clip: {...origin, width: size.width, height: size.height}}));
    } else if (step.kind === "until") {
      const start = Date.now();
      let rgb;
      let reached;
      do {
        rgb = await pixel(step.x, step.y);
        reached = rgb.every((v, i) => Math.abs(v - step.rgb[i]) <= step.tolerance);
      } while (!reached && Date.now() - start < step.ms && (await sleep(20), true));
      print({step: n, x: step.x, y: step.y, rgb, reached, ms: Date.now() - start});
    }
  }
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Ruffle logs through console.log with a styled level mark ("%cWARN%c ...");
// the browser's own complaints come as console warnings and errors.
export function consoleComplaint(type, text) {
  if (type === "warning" || type === "error") {
    return `console ${type}: ${text}`;
  }
  const m = /^%c(WARN|ERROR)%c(.*)$/s.exec(text);
  if (m) {
    const message = m[2].replace(/%c/g, "").replace(/\s+(log\.target|color:)[\s\S]*$/, "").replace(/\s+/g, " ").trim();
    return `ruffle ${m[1].toLowerCase()}: ${message}`;
  }
  return undefined;
}

function print(line) {
  process.stdout.write(`${JSON.stringify(line)}\n`);
}

// The common main: parses, runs run(options, session) under the overall
// timeout and signal handling, cleans up, reports and gives the exit status.
export async function harnessMain(name, usage, run) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    if (!(e instanceof UsageError)) throw e;
    process.stderr.write(`${name}: ${e.message}\nusage: ${usage}\n`);
    return 2;
  }
  const session = {problems: [], cleanups: []};
  const cleanup = async () => {
    for (const c of session.cleanups.splice(0).reverse()) {
      await Promise.resolve().then(c).catch(() => {});
    }
  };
  const stop = (why) => {
    session.stopping = true;
    process.stderr.write(`${name}: ${why}\n`);
    cleanup().finally(() => process.exit(2));
  };
  const watchdog = setTimeout(() => stop(`gave up after ${options.timeout} ms`), options.timeout);
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
    process.once(signal, () => stop(`stopped by ${signal}`));
  }
  try {
    await run(options, session);
  } catch (e) {
    if (session.stopping) {
      return 2;
    }
    process.stderr.write(`${name}: ${e instanceof UsageError ? e.message : `internal error: ${e.stack ?? e}`}\n`);
    await cleanup();
    return 2;
  } finally {
    clearTimeout(watchdog);
  }
  await cleanup();
  for (const p of session.problems) {
    process.stderr.write(`${p}\n`);
  }
  return session.problems.length > 0 ? 1 : 0;
}
