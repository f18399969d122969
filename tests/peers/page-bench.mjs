#!/usr/bin/env node
// For bench/page_bench.sh: opens a published page as a first visit does and
// measures it, one line of JSON:
//   node page-bench.mjs BROWSER (serve FOLDER PAGE | file PAGE) --viewport WxH [--pages N --interval MS] [--shot END.png]
// {"slide1Ms": time from navigation to slide 1's pixels at the player's
//  centre, "pages": N, "pssMb", "rssMb": the browser's processes' memory
//  after N PageDown presses INTERVAL ms apart (a movie made with keys)}.
import { readFileSync, readdirSync, writeFileSync } from "node:fs";

import { sleep, UsageError } from "./lib/browser-run.mjs";
import { launchFirstVisit, loadedPlayer, measureMain, pageUrl, watchedPage } from "./lib/first-visit.mjs";
import { decodePng } from "./lib/png.mjs";

const LOAD_TIMEOUT_MS = 120000;

function options(argv) {
  const positionals = [];
  let viewport, pages = 0, interval = 400, shot;
  for (let i = 0; i < argv.length; i++) {
    const value = () => argv[++i];
    switch (argv[i]) {
      case "--viewport": {
        const m = /^(\d+)x(\d+)$/.exec(value() ?? "");
        if (!m) throw new UsageError("--viewport takes WxH");
        viewport = {width: Number(m[1]), height: Number(m[2])};
        break;
      }
      case "--pages": pages = Number(value()); break;
      case "--interval": interval = Number(value()); break;
      case "--shot": shot = value(); break;
      default:
        if (argv[i].startsWith("--")) throw new UsageError(`unknown option ${argv[i]}`);
        positionals.push(argv[i]);
    }
  }
  if (!viewport) throw new UsageError("--viewport is needed");
  return {positionals, viewport, pages, interval, shot};
}

// Kilobytes of one of /proc/PID/smaps_rollup's fields.
function rollup(pid, field) {
  try {
    const m = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(readFileSync(`/proc/${pid}/smaps_rollup`, "latin1"));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

// The browser's process and all its descendants.
function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "latin1");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  for (const queue = [root]; queue.length;) {
    const pid = queue.shift();
    all.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return all;
}

async function run(argv, session) {
  const {positionals, viewport, pages, interval, shot} = options(argv);
  const [kind, ...where] = positionals;
  const url = await pageUrl(where, session);
  const browser = await launchFirstVisit(kind, viewport, session);
  const page = await watchedPage(browser, viewport, session);
  const start = Date.now();
  await page.goto(url, {waitUntil: "domcontentloaded", timeout: LOAD_TIMEOUT_MS});
  const box = await loadedPlayer(page, LOAD_TIMEOUT_MS);
  if (!box) {
    session.problems.push(`the page's movie did not load in Ruffle within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  // Slide 1 is up once the stage's centre is no longer the page's white.
  const centre = {x: Math.floor(box.x + box.width / 2), y: Math.floor(box.y + box.height / 2), width: 1, height: 1};
  let slide1Ms = -1;
  while (Date.now() - start < LOAD_TIMEOUT_MS) {
    const [r, g, b] = decodePng(await page.screenshot({clip: centre})).rgbAt(0, 0);
    if (r < 250 || g < 250 || b < 250) {
      slide1Ms = Date.now() - start;
      break;
    }
    await sleep(20);
  }
  for (let i = 0; i < pages; i++) {
    await page.keyboard.press("PageDown");
    await sleep(interval);
  }
  await sleep(1000);
  if (shot) writeFileSync(shot, await page.screenshot());
  const pids = processTree(browser.process().pid);
  const kb = (field) => pids.reduce((sum, pid) => sum + rollup(pid, field), 0);
  process.stdout.write(`${JSON.stringify({slide1Ms, pages, pssMb: Math.round(kb("Pss") / 1024),
    rssMb: Math.round(kb("Rss") / 1024)})}\n`);
}

process.exitCode = await measureMain("page-bench",
  "page-bench.mjs (chromium|firefox) (serve FOLDER PAGE | file PAGE) --viewport WxH [--pages N --interval MS]",
  900000, run);
