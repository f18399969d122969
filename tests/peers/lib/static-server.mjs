// Throw-away HTTP servers on 127.0.0.1 (random port): one for the player
// page, the Ruffle package and one movie, one for a whole published folder.
// Ruffle refuses file: URLs.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";

const TYPES = {
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".map": "application/json",
  ".swf": "application/x-shockwave-flash",
  ".html": "text/html; charset=utf-8",
};

// routes: exact path -> {type, body}; dirs: URL prefix -> folder whose
// plain files (no subfolders) are served under it.
export async function startServer(routes, dirs) {
  const folders = Object.entries(dirs).map(([prefix, dir]) => ({prefix, dir, names: new Set(readdirSync(dir))}));
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://127.0.0.1").pathname;
    let file = routes[path];
    for (const f of folders) {
      const name = path.startsWith(f.prefix) ? path.slice(f.prefix.length) : "";
      if (!file && f.names.has(name)) {
        file = {type: TYPES[extname(name)] ?? "application/octet-stream", body: readFileSync(join(f.dir, name))};
      }
    }
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {"Content-Type": file.type, "Cache-Control": "no-store"}).end(file.body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

// Sends body at most bytesPerSecond fast (0: at once), in slices, as a slow
// line delivers it.
function sendThrottled(res, body, bytesPerSecond) {
  if (!bytesPerSecond) {
    res.end(body);
    return;
  }
  const sliceMs = 20;
  const slice = Math.max(1, Math.floor(bytesPerSecond * sliceMs / 1000));
  const started = Date.now();
  let sent = 0;
  const next = () => {
    if (res.destroyed) return;
    if (sent >= body.length) {
      res.end();
      return;
    }
    const part = body.subarray(sent, sent + slice);
    sent += part.length;
    res.write(part);
    // Paced by the clock, not by the timer's own drift.
    setTimeout(next, Math.max(0, started + sent * 1000 / bytesPerSecond - Date.now()));
  };
  next();
}

// Every file below `root`, as a static web server publishes a folder: the
// URL path is the file's path relative to root; nothing outside it is served.
// bytesPerSecond limits the speed of every response (0: no limit).
export async function startFolderServer(root, bytesPerSecond = 0) {
  const base = resolve(root);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = resolve(base, `.${path}`);
    if (file !== base && !file.startsWith(base + sep)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      if (!statSync(file).isFile()) throw new Error("not a file");
      body = readFileSync(file);
    } catch {
      // The browser asks for an icon no published folder of ours has.
      res.writeHead(path === "/favicon.ico" ? 204 : 404).end();
      return;
    }
    const type = TYPES[extname(file).toLowerCase()] ?? (/\.html?$/i.test(file) ? "text/html" : "application/octet-stream");
    res.writeHead(200, {"Content-Type": type, "Cache-Control": "no-store", "Content-Length": body.length});
    sendThrottled(res, body, bytesPerSecond);
  });
  await new Promise((resolveListen, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolveListen);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(() => done());
    }),
  };
}
