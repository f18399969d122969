import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import * as b from "../fixtures/swf-builder.mjs";

const HARNESS = fileURLToPath(new URL("../ruffle-run-loosened.mjs", import.meta.url));

function harness(args) {
  return new Promise((resolve) => {
    execFile(process.execPath, [HARNESS, ...args], {encoding: "utf8"}, (error, stdout, stderr) => {
      resolve({status: error ? error.code : 0, lines: stdout.trim().split("\n").filter(Boolean).map(JSON.parse), stderr});
    });
  });
}

// Frame 0: a red rectangle (100,100)-(300,200) px and a stage-wide button
// whose release goes to frame 1, which shows the rectangle in blue.
function pagedMovie(options) {
  const rect = [2000, 2000, 6000, 4000];
  const button = b.defineButton2({id: 4, records: [{states: 0x08, id: 3, depth: 1}],
    entries: [{conditions: 0x0008, actions: [b.GOTO(1), b.PLAY]}]});
  return b.movie([
    b.tag(32, b.rectangleShape(1, rect, [255, 0, 0, 255])),
    b.tag(32, b.rectangleShape(2, rect, [0, 0, 255, 255])),
    b.tag(32, b.rectangleShape(3, [0, 0, 12800, 9600], [0, 255, 0, 255])),
    b.tag(34, button),
    b.tag(26, b.placeObject2({depth: 1, id: 1})),
    b.tag(26, b.placeObject2({depth: 2, id: 4})),
    b.tag(12, [...b.STOP, 0]),
    b.SHOW_FRAME,
    b.tag(5, [1, 0, 1, 0]),
    b.tag(26, b.placeObject2({depth: 3, id: 2})),
    b.tag(12, [...b.STOP, 0]),
    b.SHOW_FRAME,
  ], options);
}

test("plays, shows and pages a movie; refuses one Ruffle warns about", async (t) => {
  const dir = mkdtempSync(join(tmpdir(), "ruffle-run-test-"));
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  const good = join(dir, "good.swf");
  const long = join(dir, "long.swf");
  writeFileSync(good, pagedMovie());
  // A length field larger than the file: Ruffle 0.6.0 warns "SWF length doesn't match header".
  writeFileSync(long, pagedMovie({lengthDelta: 1}));

  const [played, warned] = await Promise.all([
    harness([good, "--pixel", "150,150", "--pixel", "10,10", "--click", "600,450",
      "--until-pixel", "150,150,0000ff,5000", "--pixel", "10,10"]),
    harness([long, "--pixel", "150,150"]),
  ]);

  assert.equal(played.status, 0, played.stderr);
  assert.deepEqual(played.lines.map((l) => [l.step, l.x, l.y, l.rgb]), [
    [1, 150, 150, [255, 0, 0]],
    [2, 10, 10, [255, 255, 255]],
    [4, 150, 150, [0, 0, 255]],
    [5, 10, 10, [255, 255, 255]],
  ]);
  assert.equal(played.lines[2].reached, true);

  assert.equal(warned.status, 1);
  assert.match(warned.stderr, /ruffle warn: SWF length doesn't match header/);
  assert.deepEqual(warned.lines[0].rgb, [255, 0, 0]);
});

test("usage errors exit 2", async () => {
  assert.equal((await harness([])).status, 2);
  assert.equal((await harness(["x.swf", "--click", "1"])).status, 2);
});
