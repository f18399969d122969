#!/usr/bin/env node
// Opens a published page the way a first-time visitor's browser does and
// runs steps on the slide show in it:
//   node page-play.mjs BROWSER serve FOLDER PAGE --viewport WxH [--timeout MS] STEP...
//   node page-play.mjs BROWSER file PAGE.htm --viewport WxH [--timeout MS] STEP...
// BROWSER is chromium (Debian's, headless, with a first visit's autoplay
// policy) or firefox (Debian's Firefox ESR, headless, its defaults), both
// under puppeteer-core. "serve" publishes FOLDER on 127.0.0.1 and opens PAGE in it;
// "file" opens the page from a file: URL. Nothing loosens autoplay or file:
// rules and no configuration is injected: the page plays as published. The
// only script added watches the audio contexts and the windows the page makes.
// Steps are those of ruffle-run-loosened.mjs (coordinates: page pixels of the player's
// top left corner; with a viewport of the movie's size, stage pixels), plus
//   --key NAME   press a key (puppeteer's names: PageDown, ArrowRight, Space, f)
//   --key-latency KEY,X,Y,RRGGBB,MS[,TOL]   press KEY and measure in the page how long
//                until the stage pixel X,Y shows the colour (waiting up to MS); prints
//                {"step":N,"key":KEY,"reached":bool,"ms":latency (-1 if not),"rgb":[last seen],
//                "before":[seen last before the press]}
//   --state      print {"step":N,"audio":[states],"fullscreen":bool,"overlays":[visible],
//                "touchAction":the player's touch-action}
//   --until-audio MS   wait up to MS for the page's audio to run, then as --state
//                (a browser starts its sound output a moment after it allowed it)
//   --tap X,Y    a finger's tap; --swipe X1,Y1,X2,Y2 a finger's swipe (with --device)
//   --announced  print {"step":N,"announced":TEXT,"live":POLITENESS,"slideText":TEXT}:
//                the page's announced slide number
//   --axe        print {"step":N,"axe":[{"id","impact","nodes"}]}: axe-core's findings
//   --content    print {"step":N,"address":location.hash,"announced":TEXT,"slideText":TEXT,
//                "notesShown":bool,"notes":[paragraphs],"playerBox"/"notesBox":[left,top,right,bottom] or
//                null,"show":{"role","name","from"}}: the show
//                region's role and name as the accessibility tree has them ("from":"accessibility", Chromium)
//                or as its ARIA attributes give them ("from":"aria", where puppeteer has no tree)
//   --back, --forward   the browser's back and forward
//   --front      the show's window in front again (after --presenter)
//   --until-slide N,MS  wait up to MS for the page to announce slide N; prints {"step":N,"slide":N,
//                "reached":bool,"ms":MS}
//   --presenter MS  press P, wait up to MS for the presenter window, print {"step":N,"presenter":
//                {"title","count","current":[..],"next":[..],"notes":[..],"clock"}} (again: the open one)
//   --presenter-key KEY,MS   press KEY in the open presenter window, then as --presenter
//   --presenter-button TEXT,MS   click the open presenter window's button TEXT, then as --presenter
//   --until-stage X,Y,RRGGBB,MS[,TOL]   as --until-pixel, but read from the player's canvas in the
//                page, not from a screenshot (which would bring the show's window to the front)
// Options: --hash #FRAGMENT (opens the page at that address); --device phone (an iPhone 13: touch, a phone's viewport and
// pixels, in place of --viewport) or laptop-2x (1440 x 900 at 2x pixels); --throttle BYTES_PER_S (serve only: the
// server sends no faster); --loading (print {"loading":{...}} as soon as the
// page has painted: its first contentful paint, title, bar, and the bar's
// values until slide 1 is up).
// Exit 0: played with no error panel, warning or page error; 1: did not load
// or complained; 2: usage error or harness fault.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import puppeteer, { KnownDevices } from "puppeteer-core";

import { CHROMIUM, CHROMIUM_QUIET_ARGS, consoleComplaint, FIREFOX, freshProfile, harnessMain, KEEP_SIGNALS,
  runSteps, runsAsRoot, sleep, UsageError } from "./lib/browser-run.mjs";
import { quietEvaluator } from "./lib/quiet-evaluate.mjs";
import { startSoundServer } from "./lib/sound-server.mjs";
import { startFolderServer } from "./lib/static-server.mjs";

const LOAD_TIMEOUT_MS = 30000;
const READY_LOADED = 2;
const BROWSERS = {
  chromium: {browser: "chrome", executablePath: CHROMIUM},
  firefox: {browser: "firefox", executablePath: FIREFOX},
};
const DEVICES = {phone: KnownDevices["iPhone 13"],
  "laptop-2x": {viewport: {width: 1440, height: 900, deviceScaleFactor: 2}}};
const AXE = join(dirname(fileURLToPath(import.meta.url)), "node_modules/axe-core/axe.min.js");
const AUTOPLAY_NOTICE = /^The AudioContext was not allowed to start\./;
// Ruffle's parts that stand between a visitor and the slides.
const OVERLAYS = ["play-button", "unmute-overlay", "splash-screen", "panic", "hardware-acceleration-modal",
  "message-overlay"];

async function launch(kind, viewport, session) {
  const profile = freshProfile(session, "page-play-");
  const options = {...BROWSERS[kind], headless: true, defaultViewport: viewport, userDataDir: profile, ...KEEP_SIGNALS};
  if (kind === "chromium") {
    // A first visit's autoplay policy, Chromium's own default, named so that
    // nothing else decides it: sound only after the visitor's first gesture.
    // ("user-gesture-required" would let Web Audio start in the main frame
    // at once.) Puppeteer's own --mute-audio would let audio start without
    // a gesture, so it is left out.
    options.ignoreDefaultArgs = ["--mute-audio"];
    options.args = ["--autoplay-policy=document-user-activation-required", ...CHROMIUM_QUIET_ARGS];
    if (runsAsRoot()) options.args.push("--no-sandbox");
  }
  if (kind === "firefox") {
    // A window the user opened shows its page with the keyboard focus in it;
    // a window started empty keeps it in the address bar, where no page
    // ever sees a key. So the window starts on a local blank page.
    const start = join(profile, "start.html");
    writeFileSync(start, "<!doctype html><title>start</title>\n");
    options.args = [pathToFileURL(start).href];
    options.env = {...process.env, PULSE_SERVER: await startSoundServer(session)};
  }
  const browser = await puppeteer.launch(options);
  session.cleanups.push(() => browser.close());
  return browser;
}

async function run({positionals, steps, viewport, device, throttle, loading, hash}, session) {
  const [kind, mode, ...where] = positionals;
  if (!BROWSERS[kind]) throw new UsageError(`unknown browser "${kind ?? ""}"`);
  if (device && !DEVICES[device]) throw new UsageError(`unknown device "${device}"`);
  if (device) viewport = DEVICES[device].viewport;
  if (!viewport) throw new UsageError("--viewport WxH or --device is needed");
  let url;
  if (mode === "serve" && where.length === 2) {
    const server = await startFolderServer(where[0], throttle);
    session.cleanups.push(() => server.close());
    url = `${server.url}/${where[1].split("/").map(encodeURIComponent).join("/")}`;
  } else if (mode === "file" && where.length === 1) {
    url = pathToFileURL(resolve(where[0])).href;
  } else {
    throw new UsageError("expected serve FOLDER PAGE or file PAGE");
  }
  url += hash;

  const browser = await launch(kind, viewport, session);
  const page = (await browser.pages())[0] ?? await browser.newPage();
  if (device && DEVICES[device].userAgent) await page.emulate(DEVICES[device]);
  else await page.setViewport(viewport);
  page.on("console", (msg) => {
    // Chromium's notice that sound waits for the first gesture: what a
    // first visit is expected to see, not a complaint about the page.
    if (AUTOPLAY_NOTICE.test(msg.text())) return;
    const complaint = consoleComplaint(msg.type() === "warn" ? "warning" : msg.type(), msg.text());
    if (complaint) session.problems.push(complaint);
  });
  page.on("pageerror", (e) => session.problems.push(`page error: ${e.message ?? e}`));
  page.on("response", (r) => {
    if (r.status() >= 400) session.problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  // Watches, changes nothing: the audio contexts the page's player makes,
  // and the windows it opens (the address asked for, and whether the
  // browser gave a window or blocked it).
  await page.evaluateOnNewDocument(() => {
    const contexts = [];
    window.__audioContexts = contexts;
    for (const name of ["AudioContext", "webkitAudioContext"]) {
      const Original = window[name];
      if (!Original) continue;
      window[name] = class extends Original {
        constructor(...args) { super(...args); contexts.push(this); }
      };
    }
    const open = window.open;
    window.__opened = [];
    window.open = function (...args) {
      const opened = open.apply(this, args);
      window.__opened.push({url: new URL(String(args[0] ?? ""), location.href).href, window: !!opened});
      return opened;
    };
  });
  // Every address another tab or window is opened at: a link must open
  // one of its own and leave the show's tab where it is. A tab shows its
  // address once its page has come (or failed to come: with no network
  // that can take a resolver's time-outs), and puppeteer may announce it
  // only then; until then, a window the browser gave the page (not blocked)
  // stands for it, at the address the page opened it at.
  const opened = [];
  const note = (target) => {
    if (target.type() !== "page" || target === page.target() || !target.url() || target.url() === "about:blank") return;
    // Firefox names a tab it could not load by its error page, which carries the address.
    const url = new URL(target.url());
    opened.push(url.protocol === "about:" && url.searchParams.has("u") ? url.searchParams.get("u") : target.url());
  };
  const asked = async () =>
    ((await evaluate("window.__opened ?? []")) ?? []).filter((o) => o.window).map((o) => o.url);
  browser.on("targetcreated", note);
  browser.on("targetchanged", note);
  const evaluate = await quietEvaluator(page, kind);
  if (loading) {
    const navigation = page.goto(url);
    print({loading: await watchLoading(evaluate)});
    await navigation;
  } else {
    await page.goto(url);
  }
  // A page opened at an address is the tab in front, as a visitor's link
  // opens it: the player takes keys only in a window with the focus, which
  // Chromium's first headless page lacks.
  if (hash) await page.bringToFront();

  const start = Date.now();
  let box;
  while (!(box = await evaluate(`(() => {
      const player = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
      if (!player || player.readyState !== ${READY_LOADED}) return null;
      const r = player.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    })()`)) && Date.now() - start < LOAD_TIMEOUT_MS) {
    await sleep(100);
  }
  if (!box) {
    session.problems.push(`the page's movie did not load in Ruffle within ${LOAD_TIMEOUT_MS} ms`);
    return;
  }
  await evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))");
  const origin = {x: Math.round(box.x), y: Math.round(box.y)};
  print({player: {x: origin.x, y: origin.y, width: Math.round(box.width), height: Math.round(box.height)}});
  await runSteps(page, steps, origin, null, {...pageSteps(page, evaluate, origin, browser), tabs: async (step, n) => {
    const start = Date.now();
    let loading = [];
    while (opened.length === 0 && (loading = await asked()).length === 0 && Date.now() - start < step.ms) {
      await sleep(50);
    }
    print({step: n, tabs: [...new Set(opened.length > 0 ? opened : loading)], show: page.url(),
      asked: (await evaluate("window.__opened ?? []")) ?? []});
    // The visitor comes back to the show's tab.
    await page.bringToFront();
  }});
  const state = await pageState(evaluate);
  if (state.overlays.includes("panic")) session.problems.push("Ruffle shows its error panel");
}

async function pageState(evaluate) {
  return evaluate(`((ids) => {
    const player = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
    const root = player?.shadowRoot;
    const overlays = ids.filter((id) => {
      const e = root?.getElementById(id);
      if (!e || e.classList.contains("hidden")) return false;
      const style = getComputedStyle(e);
      return style.display !== "none" && style.visibility !== "hidden" && e.getClientRects().length > 0;
    });
    return {audio: (window.__audioContexts ?? []).map((c) => c.state), fullscreen: document.fullscreenElement !== null,
      overlays, touchAction: player ? getComputedStyle(player).touchAction : null};
  })(${JSON.stringify(OVERLAYS)})`);
}

// How long after a key press the stage shows a colour, measured in the page
// itself: a requestAnimationFrame loop reads the player's canvas from the
// moment the key event is created (its timeStamp) until the pixel matches.
async function keyLatency(page, evaluate, step, n) {
  const armed = await evaluate(`((x, y, rgb, tolerance) => {
    const player = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
    const canvas = player?.shadowRoot?.querySelector("canvas");
    if (!canvas?.getContext("2d")) return "no 2d canvas to read";
    // The pixel is copied to a canvas of our own, made for reading: reading
    // the player's own canvas back every frame makes Chromium complain.
    const probe = document.createElement("canvas");
    probe.width = probe.height = 1;
    const context = probe.getContext("2d", {willReadFrequently: true});
    const box = canvas.getBoundingClientRect();
    const cx = Math.floor(x * canvas.width / box.width), cy = Math.floor(y * canvas.height / box.height);
    const watch = {pressedAt: null, shownAt: null, rgb: null, before: null};
    window.__keyLatency = watch;
    const onKey = (event) => {
      watch.pressedAt = event.timeStamp;
      window.removeEventListener("keydown", onKey, true);
    };
    window.addEventListener("keydown", onKey, true);
    const sample = () => {
      context.drawImage(canvas, cx, cy, 1, 1, 0, 0, 1, 1);
      const d = context.getImageData(0, 0, 1, 1).data;
      watch.rgb = [d[0], d[1], d[2]];
      if (watch.pressedAt === null) watch.before = watch.rgb;
      if (watch.pressedAt !== null && rgb.every((v, i) => Math.abs(v - d[i]) <= tolerance)) {
        watch.shownAt = performance.now();
        return;
      }
      requestAnimationFrame(sample);
    };
    // The stage as it is now, before the press; sampled on until the press.
    context.drawImage(canvas, cx, cy, 1, 1, 0, 0, 1, 1);
    watch.before = [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    requestAnimationFrame(sample);
    return "armed";
  })(${step.x}, ${step.y}, ${JSON.stringify(step.rgb)}, ${step.tolerance})`);
  if (armed !== "armed") throw new Error(`--key-latency: ${armed}`);
  await page.keyboard.press(step.key);
  const start = Date.now();
  let watch;
  while (!(watch = await evaluate("window.__keyLatency")).shownAt && Date.now() - start < step.ms) await sleep(20);
  const reached = watch.shownAt !== null && watch.pressedAt !== null;
  print({step: n, key: step.key, reached, ms: reached ? Math.round(watch.shownAt - watch.pressedAt) : -1,
    rgb: watch.rgb ?? watch.before, before: watch.before});
}

// The stage pixel X,Y (page pixels from the player's corner) as the
// player's canvas holds it now, and whether it is the step's colour.
async function stagePixel(evaluate, step) {
  return evaluate(`((x, y, rgb, tolerance) => {
    const player = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
    const canvas = player?.shadowRoot?.querySelector("canvas");
    const box = canvas?.getBoundingClientRect();
    if (!canvas?.getContext("2d") || !box.width) return {rgb: [-1, -1, -1], reached: false};
    const probe = document.createElement("canvas");
    probe.width = probe.height = 1;
    const context = probe.getContext("2d", {willReadFrequently: true});
    context.drawImage(canvas, Math.floor(x * canvas.width / box.width), Math.floor(y * canvas.height / box.height),
      1, 1, 0, 0, 1, 1);
    const seen = [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    return {rgb: seen, reached: rgb.every((v, i) => Math.abs(v - seen[i]) <= tolerance)};
  })(${step.x}, ${step.y}, ${JSON.stringify(step.rgb)}, ${step.tolerance})`);
}

// From the page's first contentful paint on: what it showed then, and the
// bar's values until the page says slide 1 is up.
async function watchLoading(evaluate) {
  const look = `(() => {
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    if (!paint || document.readyState === undefined) return null;
    const bar = document.getElementById("slidora-progress");
    const cover = document.getElementById("slidora-cover");
    const seen = (e) => !!e && getComputedStyle(e).display !== "none" && e.getBoundingClientRect().width > 1;
    const title = document.getElementById("slidora-title");
    return {firstPaintMs: Math.round(paint.startTime), title: document.title, titleShown: seen(title) && title.textContent,
      barShown: seen(bar) && seen(cover), value: bar && bar.hasAttribute("value") ? bar.value : null,
      loading: !!document.querySelector("#slidora-show.slidora-loading"), readyState: document.readyState};
  })()`;
  const start = Date.now();
  let first = null;
  const values = [];
  let last;
  while (Date.now() - start < LOAD_TIMEOUT_MS) {
    last = await evaluate(look).catch(() => null);
    if (last && !first) first = last;
    if (last && values[values.length - 1] !== last.value) values.push(last.value);
    if (first && !last?.loading) break;
    await sleep(50);
  }
  return {...first, values, doneMs: first && !last?.loading ? Date.now() - start : null};
}

// The page's own steps; the rest are those of every harness.
function pageSteps(page, evaluate, origin, browser) {
  let presenter = null;
  return {
    content: async (step, n) => print({step: n, ...await contentState(page, evaluate)}),
    front: () => page.bringToFront(),
    back: () => evaluate("(setTimeout(() => history.back()), true)"),
    forward: () => evaluate("(setTimeout(() => history.forward()), true)"),
    untilSlide: async (step, n) => {
      const start = Date.now();
      let reached;
      while (!(reached = await evaluate(`document.getElementById("slidora-slide-number")?.textContent?.startsWith(
        "${step.number} / ") ?? false`)) && Date.now() - start < step.ms) await sleep(50);
      print({step: n, slide: step.number, reached, ms: Date.now() - start});
    },
    presenter: async (step, n) => {
      if (presenter && step.key) await presenter.keyboard.press(step.key);
      if (presenter && step.button) {
        const buttons = await presenter.$$("button");
        const texts = await Promise.all(buttons.map((b) => b.evaluate((e) => e.textContent)));
        const button = buttons[texts.indexOf(step.button)];
        if (!button) throw new Error(`--presenter-button: no button "${step.button}" (${texts.join(", ")})`);
        await button.click();
      }
      if (!presenter) {
        const opened = new Promise((resolve) => page.once("popup", resolve));
        await page.keyboard.press("p");
        presenter = await Promise.race([opened, sleep(step.ms).then(() => null)]);
        if (!presenter) throw new Error("--presenter: no window opened");
      }
      // Its parts are filled by the page that opened it, a moment after the
      // slide changed: the look waits (up to MS) for its count to be the show's.
      const start = Date.now();
      await sleep(Math.min(step.ms, 600));
      let look;
      while ((look = await presenter.evaluate(() => {
        const texts = (e) => [...(e?.querySelectorAll("p") ?? [])].map((p) => p.textContent);
        const [main, side] = [document.querySelector("main"), document.querySelector("section")];
        const parts = side ? [...side.children] : [];
        return {title: document.title, count: document.querySelector("header span")?.textContent ?? null,
          clock: document.querySelector("header span:last-child")?.textContent ?? null,
          current: texts(main), notes: texts(parts[1]), next: texts(parts[3])};
      })).count !== await evaluate(`document.getElementById("slidora-slide-number")?.textContent ?? null`) &&
        Date.now() - start < step.ms) await sleep(50);
      print({step: n, presenter: look});
    },
    untilStage: async (step, n) => {
      const start = Date.now();
      let seen;
      while (!(seen = await stagePixel(evaluate, step)).reached && Date.now() - start < step.ms) await sleep(50);
      print({step: n, x: step.x, y: step.y, rgb: seen.rgb, reached: seen.reached, ms: Date.now() - start});
    },
    tap: async (step) => page.touchscreen.tap(step.x + origin.x, step.y + origin.y),
    swipe: async (step) => {
      await page.touchscreen.touchStart(step.x + origin.x, step.y + origin.y);
      for (let i = 1; i <= 5; i++) {
        await page.touchscreen.touchMove(origin.x + step.x + (step.x2 - step.x) * i / 5,
          origin.y + step.y + (step.y2 - step.y) * i / 5);
        await sleep(16);
      }
      await page.touchscreen.touchEnd();
    },
    announced: async (step, n) => print({step: n, ...await evaluate(`(() => {
      const e = document.getElementById("slidora-slide-number");
      return {announced: e?.textContent ?? null, live: e?.getAttribute("aria-live") ?? null,
        slideText: document.getElementById("slidora-slide-text")?.textContent ?? null};
    })()`)}),
    axe: async (step, n) => {
      // axe-core goes into the page only for this look, after the steps that test what a visitor sees.
      const findings = await evaluate(`(() => {
        ${readFileSync(AXE, "utf8")}
        return window.axe.run(document, {resultTypes: ["violations"]}).then((r) => r.violations.map((v) =>
          ({id: v.id, impact: v.impact, nodes: v.nodes.map((node) => node.target.join(" ")).slice(0, 3)})));
      })()`);
      print({step: n, axe: findings});
    },
    key: (step) => page.keyboard.press(step.key),
    keyLatency: (step, n) => keyLatency(page, evaluate, step, n),
    shot: async (step) => {
      const {width, height} = page.viewport() ?? {width: 1, height: 1};
      writeFileSync(step.path, await page.screenshot({clip: {x: 0, y: 0, width, height}}));
    },
    state: async (step, n) => print({step: n, ...await pageState(evaluate)}),
    untilAudio: async (step, n) => {
      const start = Date.now();
      let state;
      while (!running(state = await pageState(evaluate)) && Date.now() - start < step.ms) await sleep(50);
      print({step: n, ...state});
    },
  };
}

// What the page shows of the deck's words now, and how the accessibility
// tree names the show.
async function contentState(page, evaluate) {
  const state = await evaluate(`(() => {
    const panel = document.getElementById("slidora-notes");
    const region = document.getElementById("slidora-show");
    const named = (region?.getAttribute("aria-labelledby") ?? "").split(/\\s+/).filter((id) => id)
      .map((id) => document.getElementById(id)?.textContent ?? "").join(" ");
    const box = (e) => {
      const r = e?.getBoundingClientRect();
      return r && r.width > 0 ? [Math.round(r.left), Math.round(r.top), Math.round(r.right), Math.round(r.bottom)] : null;
    };
    return {address: location.hash, playerBox: box(document.querySelector("ruffle-player, ruffle-object, ruffle-embed")),
      notesBox: box(panel), announced: document.getElementById("slidora-slide-number")?.textContent ?? null,
      slideText: document.getElementById("slidora-slide-text")?.textContent ?? null,
      notesShown: !!panel && !panel.hidden && panel.getClientRects().length > 0,
      notes: [...(document.querySelectorAll("#slidora-notes-text p"))].map((p) => p.textContent),
      show: {role: region?.tagName.toLowerCase() ?? null, name: named.replace(/\\s+/g, " ").trim(), from: "aria"}};
  })()`);
  try {
    const region = await page.$("#slidora-show");
    const node = await page.accessibility.snapshot({root: region, interestingOnly: false});
    if (node) state.show = {role: node.role, name: (node.name ?? "").replace(/\s+/g, " ").trim(), from: "accessibility"};
  } catch {
    // No accessibility tree through this browser's protocol: the ARIA attributes stand in.
  }
  return state;
}

function running(state) {
  return state.audio.length > 0 && state.audio.every((s) => s === "running");
}

function print(line) {
  process.stdout.write(`${JSON.stringify(line)}\n`);
}

process.exitCode = await harnessMain("page-play",
  "page-play.mjs (chromium|firefox) (serve FOLDER PAGE | file PAGE) --viewport WxH [--timeout MS] STEP...\n" +
  "  --tabs MS: waits up to MS for another tab, prints the addresses other tabs were opened at and goes\n" +
  "            back to the show's tab", run);
