// A throw-away HTTP server on 127.0.0.1 (random port) for the player page,
// the Ruffle package and one movie. Ruffle refuses file: URLs.
import { readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join } from "node:path";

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
