#!/usr/bin/env node
// Publishes a folder on a static web server on 127.0.0.1, opens one page of
// it in Debian's headless Chromium, waits for the Ruffle player that the page
// loads to take over its movie, and runs steps on that movie:
//   node page-run.mjs FOLDER PAGE [--timeout MS] STEP...
// PAGE is the page's path inside FOLDER ("show.htm"). The steps and the
// output are those of ruffle-run.mjs; coordinates are stage pixels of the
// player on the page. The page is taken as published, except that the
// harness sets Ruffle's configuration as ruffle-run does (canvas renderer,
// warnings logged), before the page's own scripts run.
import { harnessMain, openBrowser, runSteps, UsageError } from "./lib/browser-run.mjs";
import { RUFFLE_CONFIG } from "./lib/ruffle-page.mjs";
import { startFolderServer } from "./lib/static-server.mjs";

const LOAD_TIMEOUT_MS = 20000;
const READY_LOADED = 2;

async function run({positionals, steps}, session) {
  if (positionals.length !== 2) throw new UsageError("expected FOLDER and PAGE");
  const [folder, pagePath] = positionals;
  const server = await startFolderServer(folder);
  session.cleanups.push(() => server.close());

  const page = await openBrowser(session, {width: 1280, height: 1024});
  const config = {...RUFFLE_CONFIG, autoplay: "auto"};
  await page.addInitScript((c) => { window.RufflePlayer = {config: c}; }, config);
  await page.goto(`${server.url}/${pagePath.split("/").map(encodeURIComponent).join("/")}`);

  let box;
  try {
    const handle = await page.waitForFunction((loaded) => {
      const player = document.querySelector("ruffle-object, ruffle-embed");
      return player && player.readyState === loaded ? player : null;
    }, READY_LOADED, {timeout: LOAD_TIMEOUT_MS});
    box = await handle.asElement().boundingBox();
  } catch {
    session.problems.push(`the page's movie did not load in Ruffle within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const origin = {x: Math.round(box.x), y: Math.round(box.y)};
  process.stdout.write(`${JSON.stringify({player: {x: origin.x, y: origin.y, width: Math.round(box.width), height: Math.round(box.height)}})}\n`);
  await runSteps(page, steps, origin, {width: Math.round(box.width), height: Math.round(box.height)});
}

process.exitCode = await harnessMain("page-run", "page-run.mjs FOLDER PAGE [--timeout MS] STEP...", run);
