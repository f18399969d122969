#!/usr/bin/env node
// Plays one movie in Ruffle inside Debian's headless Chromium and runs steps
// on it, in order:
//   node ruffle-run.mjs MOVIE.swf [--timeout MS] STEP...
//   --wait MS                         let the movie run
//   --click X,Y                       click at a stage pixel
//   --move X,Y                        move the mouse to a stage pixel
//   --pixel X,Y                       print the colour at a stage pixel
//   --until-pixel X,Y,RRGGBB,MS[,TOL] wait until the pixel has that colour
//                                     (each channel within TOL, default 24)
//   --shot PATH                       save a PNG of the stage
//   --count X,Y,W,H,RRGGBB[,TOL]      count the pixels of that colour in a rectangle
// Each --pixel and --until-pixel prints one JSON line on stdout:
//   {"step":N,"x":X,"y":Y,"rgb":[R,G,B]}            (until-pixel adds "reached", "ms")
// and each --count one line {"step":N,"x":X,"y":Y,"w":W,"h":H,"rgb":[R,G,B],"count":K}.
// Exit 0: played, and Ruffle logged no warning or error. Exit 1: the movie did
// not load, or Ruffle logged warnings or errors (printed on stderr). Exit 2:
// usage error or a fault of the harness (browser not started, overall timeout).
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { readFrameSize } from "./lib/movie-file.mjs";
import { decodePng } from "./lib/png.mjs";
import { playerPage } from "./lib/ruffle-page.mjs";
import { startServer } from "./lib/static-server.mjs";

const HERE = dirname(fileURLToPath(import.meta.url));
const CHROMIUM = "/usr/bin/chromium";
const LOAD_TIMEOUT_MS = 20000;

class UsageError extends Error {}

function parseArgs(argv) {
  const steps = [];
  let movie;
  let timeout = 60000;
  const point = (v) => {
    const m = /^(\d+),(\d+)$/.exec(v ?? "");
    if (!m) throw new UsageError(`expected X,Y, got "${v}"`);
    return {x: Number(m[1]), y: Number(m[2])};
  };
  const ms = (v) => {
    if (!/^\d+$/.test(v ?? "")) throw new UsageError(`expected milliseconds, got "${v}"`);
    return Number(v);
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
      case "--until-pixel": {
        const v = value() ?? "";
        const m = /^(\d+),(\d+),([0-9a-fA-F]{6}),(\d+)(?:,(\d+))?$/.exec(v);
        if (!m) throw new UsageError(`expected X,Y,RRGGBB,MS[,TOL], got "${v}"`);
        const c = parseInt(m[3], 16);
        steps.push({kind: "until", x: Number(m[1]), y: Number(m[2]), rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff],
          ms: Number(m[4]), tolerance: m[5] === undefined ? 24 : Number(m[5])});
        break;
      }
      case "--count": {
        const v = value() ?? "";
        const m = /^(\d+),(\d+),(\d+),(\d+),([0-9a-fA-F]{6})(?:,(\d+))?$/.exec(v);
        if (!m) throw new UsageError(`expected X,Y,W,H,RRGGBB[,TOL], got "${v}"`);
        const c = parseInt(m[5], 16);
        steps.push({kind: "count", x: Number(m[1]), y: Number(m[2]), w: Number(m[3]), h: Number(m[4]),
          rgb: [c >> 16, (c >> 8) & 0xff, c & 0xff], tolerance: m[6] === undefined ? 24 : Number(m[6])});
        break;
      }
      case "--timeout": timeout = ms(value()); break;
      default:
        if (a.startsWith("-") || movie !== undefined) throw new UsageError(`unexpected argument "${a}"`);
        movie = a;
    }
  }
  if (movie === undefined) throw new UsageError("no movie given");
  return {movie, steps, timeout};
}

function stageSize(bytes) {
  if (bytes.length < 21 || String.fromCharCode(...bytes.subarray(0, 3)) !== "FWS") {
    throw new UsageError("not an uncompressed movie (FWS)");
  }
  const {frameSize: r} = readFrameSize(bytes);
  return {width: Math.max(1, Math.round((r.xMax - r.xMin) / 20)), height: Math.max(1, Math.round((r.yMax - r.yMin) / 20))};
}

async function run({movie, steps}, session) {
  let bytes;
  try {
    bytes = new Uint8Array(readFileSync(movie));
  } catch (e) {
    throw new UsageError(`cannot read ${movie}: ${e.message}`);
  }
  const {width, height} = stageSize(bytes);
  const server = await startServer({
    "/": {type: "text/html; charset=utf-8", body: playerPage(width, height)},
    "/movie.swf": {type: "application/x-shockwave-flash", body: bytes},
    "/favicon.ico": {type: "image/x-icon", body: ""},
  }, {"/ruffle/": join(HERE, "node_modules/@ruffle-rs/ruffle")});
  session.cleanups.push(() => server.close());

  const profile = mkdtempSync(join(tmpdir(), "ruffle-run-"));
  session.cleanups.push(() => rmSync(profile, {recursive: true, force: true}));
  const asRoot = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    chromiumSandbox: !asRoot,
    args: ["--disable-gpu", "--autoplay-policy=no-user-gesture-required", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
    viewport: {width, height},
    deviceScaleFactor: 1,
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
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

  await page.goto(`${server.url}/`);
  try {
    await page.waitForFunction(() => window.movieState !== "loading", null, {timeout: LOAD_TIMEOUT_MS});
  } catch {
    problems.push(`movie did not load within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  const state = await page.evaluate(() => window.movieState);
  if (state !== "loaded") {
    problems.push(`movie did not load: ${state}`);
    return;
  }
  // Let the first frame reach the screen.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

  const pixel = async (x, y) => decodePng(await page.screenshot({clip: {x, y, width: 1, height: 1}})).rgbAt(0, 0);
  for (const [index, step] of steps.entries()) {
    const n = index + 1;
    if (step.kind === "wait") {
      await page.waitForTimeout(step.ms);
    } else if (step.kind === "click") {
      await page.mouse.click(step.x, step.y);
    } else if (step.kind === "move") {
      await page.mouse.move(step.x, step.y);
    } else if (step.kind === "pixel") {
      print({step: n, x: step.x, y: step.y, rgb: await pixel(step.x, step.y)});
    } else if (step.kind === "count") {
      const png = decodePng(await page.screenshot({clip: {x: step.x, y: step.y, width: step.w, height: step.h}}));
      let count = 0;
      for (let y = 0; y < step.h; y++) {
        for (let x = 0; x < step.w; x++) {
          const rgb = png.rgbAt(x, y);
          if (rgb.every((v, i) => Math.abs(v - step.rgb[i]) <= step.tolerance)) count++;
        }
      }
      print({step: n, x: step.x, y: step.y, w: step.w, h: step.h, rgb: step.rgb, count});
    } else if (step.kind === "shot") {
      writeFileSync(step.path, await page.screenshot({clip: {x: 0, y: 0, width, height}}));
    } else if (step.kind === "until") {
      const start = Date.now();
      let rgb;
      let reached;
      do {
        rgb = await pixel(step.x, step.y);
        reached = rgb.every((v, i) => Math.abs(v - step.rgb[i]) <= step.tolerance);
      } while (!reached && Date.now() - start < step.ms && (await page.waitForTimeout(20), true));
      print({step: n, x: step.x, y: step.y, rgb, reached, ms: Date.now() - start});
    }
  }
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

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    if (!(e instanceof UsageError)) throw e;
    process.stderr.write(`ruffle-run: ${e.message}\nusage: ruffle-run.mjs MOVIE.swf [--timeout MS] STEP...\n`);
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
    process.stderr.write(`ruffle-run: ${why}\n`);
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
    process.stderr.write(`ruffle-run: ${e instanceof UsageError ? e.message : `internal error: ${e.stack ?? e}`}\n`);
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

process.exitCode = await main();
