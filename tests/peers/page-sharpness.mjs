#!/usr/bin/env node
// Opens a published page as a first visit does, with the window a screen's
// size (the page shows the movie as large as the window: full screen), and
// compares slide 1 on screen with the office's own rendering of it at the
// player's pixel size (lib/sharpness.mjs):
//   node page-sharpness.mjs BROWSER (serve FOLDER PAGE | file PAGE) --viewport WxH [--scale N]
//        --reference REF.png [--shot OUT.png]
// --scale is the screen's device pixel ratio (2 for a 2x laptop screen); the
// reference then has the player's size times N. Prints one line
// {"player":{...},"ssim":S,"uniform":U,"region":{...}}; exit 0 when measured,
// 1 when the page did not load or complained, 2 usage error or harness fault.
import { readFileSync, writeFileSync } from "node:fs";

import { sleep, UsageError } from "./lib/browser-run.mjs";
import { launchFirstVisit, loadedPlayer, measureMain, pageUrl, watchedPage } from "./lib/first-visit.mjs";
import { decodePng } from "./lib/png.mjs";
import { compareSharpness } from "./lib/sharpness.mjs";

const LOAD_TIMEOUT_MS = 60000;
const SETTLE_MS = 500;
const SETTLE_TIMEOUT_MS = 30000;

function options(argv) {
  const positionals = [];
  let viewport, scale = 1, reference, shot;
  for (let i = 0; i < argv.length; i++) {
    const value = () => {
      if (i + 1 >= argv.length) throw new UsageError(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case "--viewport": {
        const m = /^(\d+)x(\d+)$/.exec(value());
        if (!m) throw new UsageError("--viewport takes WxH");
        viewport = {width: Number(m[1]), height: Number(m[2])};
        break;
      }
      case "--scale": scale = Number(value()); break;
      case "--reference": reference = value(); break;
      case "--shot": shot = value(); break;
      default:
        if (argv[i].startsWith("--")) throw new UsageError(`unknown option ${argv[i]}`);
        positionals.push(argv[i]);
    }
  }
  if (!viewport || !reference || !(scale > 0)) throw new UsageError("--viewport and --reference are needed");
  return {positionals, viewport: {...viewport, deviceScaleFactor: scale}, reference, shot};
}

async function run(argv, session) {
  const {positionals, viewport, reference, shot} = options(argv);
  const [kind, ...where] = positionals;
  const url = await pageUrl(where, session);
  const expected = decodePng(readFileSync(reference));
  const browser = await launchFirstVisit(kind, viewport, session);
  const page = await watchedPage(browser, viewport, session);
  await page.goto(url);
  const box = await loadedPlayer(page, LOAD_TIMEOUT_MS);
  if (!box) {
    session.problems.push(`the page's movie did not load in Ruffle within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  // Slide 1 is drawn a frame or more after the movie has loaded: the
  // screenshot is taken once two in a row agree and show more than the
  // page's white.
  const clip = {x: box.x, y: box.y, width: box.width, height: box.height};
  const blank = (png) => {
    const {pixels} = decodePng(png);
    return pixels.every((v) => v >= 250);
  };
  let png = await page.screenshot({clip});
  for (const start = Date.now(); Date.now() - start < SETTLE_TIMEOUT_MS;) {
    await sleep(SETTLE_MS);
    const next = await page.screenshot({clip});
    const settled = Buffer.compare(next, png) === 0 && !blank(next);
    png = next;
    if (settled) break;
  }
  if (shot) writeFileSync(shot, png);
  const figures = compareSharpness(decodePng(png), expected);
  process.stdout.write(`${JSON.stringify({player: box, ...figures})}\n`);
}

process.exitCode = await measureMain("page-sharpness",
  "page-sharpness.mjs (chromium|firefox) (serve FOLDER PAGE | file PAGE) --viewport WxH [--scale N] " +
  "--reference REF.png [--shot OUT.png]", 180000, run);
