// A browser as a first visit opens a published page (no flag that loosens
// autoplay or file: rules, nothing injected), for the harnesses that measure
// a page rather than step through it: page-sharpness.mjs, page-bench.mjs.
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

import { CHROMIUM, CHROMIUM_QUIET_ARGS, consoleComplaint, FIREFOX, freshProfile, KEEP_SIGNALS, runsAsRoot, sleep,
  UsageError } from "./browser-run.mjs";
import { startFolderServer } from "./static-server.mjs";

const READY_LOADED = 2;

export async function launchFirstVisit(kind, viewport, session) {
  const profile = freshProfile(session, "first-visit-");
  const options = {headless: true, defaultViewport: viewport, userDataDir: profile, ...KEEP_SIGNALS};
  if (kind === "chromium") {
    Object.assign(options, {browser: "chrome", executablePath: CHROMIUM, ignoreDefaultArgs: ["--mute-audio"],
      args: ["--autoplay-policy=document-user-activation-required", ...CHROMIUM_QUIET_ARGS,
        ...(runsAsRoot() ? ["--no-sandbox"] : [])]});
  } else if (kind === "firefox") {
    // Started on a page of its own, so that keys reach the page (page-play.mjs).
    const start = join(profile, "start.html");
    writeFileSync(start, "<!doctype html><title>start</title>\n");
    Object.assign(options, {browser: "firefox", executablePath: FIREFOX, args: [pathToFileURL(start).href]});
  } else {
    throw new UsageError(`unknown browser "${kind ?? ""}"`);
  }
  const browser = await puppeteer.launch(options);
  session.cleanups.push(() => browser.close());
  return browser;
}

// The URL of ["serve", FOLDER, PAGE] (the folder served on 127.0.0.1) or
// ["file", PAGE].
export async function pageUrl(where, session) {
  const [mode, ...rest] = where;
  if (mode === "serve" && rest.length === 2) {
    const server = await startFolderServer(rest[0]);
    session.cleanups.push(() => server.close());
    return `${server.url}/${rest[1].split("/").map(encodeURIComponent).join("/")}`;
  }
  if (mode === "file" && rest.length === 1) return pathToFileURL(resolve(rest[0])).href;
  throw new UsageError("expected serve FOLDER PAGE or file PAGE");
}

// The browser's first tab with the page's complaints collected in session.problems.
export async function watchedPage(browser, viewport, session) {
  const page = (await browser.pages())[0] ?? await browser.newPage();
  await page.setViewport(viewport);
  page.on("console", (msg) => {
    if (/^The AudioContext was not allowed to start\./.test(msg.text())) return;
    const complaint = consoleComplaint(msg.type() === "warn" ? "warning" : msg.type(), msg.text());
    if (complaint) session.problems.push(complaint);
  });
  page.on("pageerror", (e) => session.problems.push(`page error: ${e.message ?? e}`));
  return page;
}

// The player's box once its movie has loaded, or null after timeoutMs.
export async function loadedPlayer(page, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const box = await page.evaluate((loaded) => {
      const player = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
      if (!player || player.readyState !== loaded) return null;
      const r = player.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    }, READY_LOADED);
    if (box || Date.now() - start > timeoutMs) return box;
    await sleep(50);
  }
}

// Runs the harness: exit 0 when measured cleanly, 1 when the page did not
// load or complained, 2 usage error or harness fault.
export async function measureMain(name, usage, timeoutMs, run) {
  const session = {problems: [], cleanups: []};
  const cleanup = async () => {
    for (const c of session.cleanups.splice(0).reverse()) await Promise.resolve().then(c).catch(() => {});
  };
  const watchdog = setTimeout(() => {
    process.stderr.write(`${name}: gave up after ${timeoutMs} ms\n`);
    cleanup().finally(() => process.exit(2));
  }, timeoutMs);
  try {
    await run(process.argv.slice(2), session);
  } catch (e) {
    process.stderr.write(e instanceof UsageError ? `${name}: ${e.message}\nusage: ${usage}\n`
      : `${name}: internal error: ${e.stack ?? e}\n`);
    await cleanup();
    return 2;
  } finally {
    clearTimeout(watchdog);
  }
  await cleanup();
  for (const p of session.problems) process.stderr.write(`${p}\n`);
  return session.problems.length > 0 ? 1 : 0;
}
