#!/usr/bin/env node
// Plays one movie in Ruffle inside Debian's headless Chromium and runs steps
// on it, in order. Loosened, for movies only, never for pages: the movie sits
// in a harness page of its own with a Ruffle configuration of its own, and
// Playwright mutes the browser and makes its page reads user gestures, so
// the autoplay rules of a first visit do not hold here (page-play.mjs is the
// strict one).
//   node ruffle-run-loosened.mjs MOVIE.swf [--timeout MS] STEP...
//   --wait MS                         let the movie run
//   --click X,Y                       click at a stage pixel
//   --move X,Y                        move the mouse to a stage pixel
//   --pixel X,Y                       print the colour at a stage pixel
//   --until-pixel X,Y,RRGGBB,MS[,TOL] wait until the pixel has that colour
//                                     (each channel within TOL, default 24)
//   --shot PATH                       save a PNG of the stage
//   --count X,Y,W,H,RRGGBB[,TOL]      count the pixels of that colour in a rectangle
//   --until-count X,Y,W,H,RRGGBB,MIN,MS[,TOL]   wait until at least MIN of them are
// Each --pixel and --until-pixel prints one JSON line on stdout:
//   {"step":N,"x":X,"y":Y,"rgb":[R,G,B]}            (until-pixel adds "reached", "ms")
// and each --count one line {"step":N,"x":X,"y":Y,"w":W,"h":H,"rgb":[R,G,B],"count":K}
// (until-count adds "reached", "ms").
// Exit 0: played, and Ruffle logged no warning or error. Exit 1: the movie did
// not load, or Ruffle logged warnings or errors (printed on stderr). Exit 2:
// usage error or a fault of the harness (browser not started, overall timeout).
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { harnessMain, openBrowser, runSteps, UsageError } from "./lib/browser-run.mjs";
import { readFrameSize } from "./lib/movie-file.mjs";
import { playerPage } from "./lib/ruffle-page.mjs";
import { startServer } from "./lib/static-server.mjs";

const HERE = dirname(fileURLToPath(import.meta.url));
const LOAD_TIMEOUT_MS = 20000;

function stageSize(bytes) {
  if (bytes.length < 21 || String.fromCharCode(...bytes.subarray(0, 3)) !== "FWS") {
    throw new UsageError("not an uncompressed movie (FWS)");
  }
  const {frameSize: r} = readFrameSize(bytes);
  return {width: Math.max(1, Math.round((r.xMax - r.xMin) / 20)), height: Math.max(1, Math.round((r.yMax - r.yMin) / 20))};
}

async function run({positionals, steps}, session) {
  if (positionals.length !== 1) throw new UsageError(positionals.length ? `unexpected argument "${positionals[1]}"` : "no movie given");
  const [movie] = positionals;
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

  const page = await openBrowser(session, {width, height});
  await page.goto(`${server.url}/`);
  try {
    await page.waitForFunction(() => window.movieState !== "loading", null, {timeout: LOAD_TIMEOUT_MS});
  } catch {
    session.problems.push(`movie did not load within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  const state = await page.evaluate(() => window.movieState);
  if (state !== "loaded") {
    session.problems.push(`movie did not load: ${state}`);
    return;
  }
  // Let the first frame reach the screen.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await runSteps(page, steps, {x: 0, y: 0}, {width, height});
}

process.exitCode = await harnessMain("ruffle-run-loosened", "ruffle-run-loosened.mjs MOVIE.swf [--timeout MS] STEP...", run);
