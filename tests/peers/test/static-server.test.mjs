import assert from "node:assert/strict";
import { request } from "node:http";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { startFolderServer } from "../lib/static-server.mjs";

test("a folder server publishes the files below its folder and nothing else", async () => {
  const root = mkdtempSync(join(tmpdir(), "folder-server-"));
  const site = join(root, "site");
  mkdirSync(join(site, "ruffle"), {recursive: true});
  writeFileSync(join(site, "my show.htm"), "<HTML></HTML>");
  writeFileSync(join(site, "ruffle", "ruffle.js"), "// player");
  writeFileSync(join(root, "secret.txt"), "not published");
  const server = await startFolderServer(site);
  try {
    const get = async (path) => {
      const r = await fetch(`${server.url}${path}`);
      return {status: r.status, type: r.headers.get("content-type"), body: await r.text()};
    };
    assert.deepEqual(await get("/my%20show.htm"), {status: 200, type: "text/html", body: "<HTML></HTML>"});
    assert.deepEqual(await get("/ruffle/ruffle.js"), {status: 200, type: "text/javascript", body: "// player"});
    assert.equal((await get("/ruffle")).status, 404);
    // A raw path, as a client that does not normalise URLs sends it.
    const raw = (path) => new Promise((resolve, reject) => {
      request(`${server.url}${path}`, (r) => { r.resume(); resolve(r.statusCode); }).on("error", reject).end();
    });
    assert.equal(await raw("/..%2Fsecret.txt"), 403);
    assert.equal((await get("/favicon.ico")).status, 204);
  } finally {
    await server.close();
    rmSync(root, {recursive: true, force: true});
  }
});
