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

// Every file below `root`, as a static web server publishes a folder: the
// URL path is the file's path relative to root; nothing outside it is served.
export async function startFolderServer(root) {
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
    res.writeHead(200, {"Content-Type": type, "Cache-Control": "no-store"}).end(body);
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
