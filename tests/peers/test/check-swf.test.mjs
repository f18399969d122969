import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { checkMovie } from "../lib/check-movie.mjs";
import { Invalid } from "../lib/invalid.mjs";
import * as b from "../fixtures/swf-builder.mjs";

const CHECKER = fileURLToPath(new URL("../check-swf.mjs", import.meta.url));
const RED = [0xff, 0x00, 0x00, 0xff];

const redSquare = b.rectangleShape(1, [0, 0, 2000, 1000], RED);
const placeRed = b.placeObject2({depth: 1, id: 1});
const button = (entries) => b.defineButton2({id: 2, records: [{states: 0x0f, id: 1, depth: 1}], entries});
const release = (actions) => ({conditions: 0x0008, actions});

function refusal(bytes) {
  try {
    checkMovie(bytes);
  } catch (e) {
    if (e instanceof Invalid) {
      return e.message;
    }
    throw e;
  }
  return undefined;
}

test("accepts well-formed movies", () => {
  const cases = {
    "empty movie, 23 bytes": b.movie([]),
    "one-frame movie, 25 bytes": b.movie([b.SHOW_FRAME]),
    "long tag header on a short body": b.movie([b.tag(1, [], {long: true})]),
    "shape placed, stopped": b.movie([b.tag(32, redSquare), b.tag(26, placeRed), b.tag(12, [...b.STOP, 0]), b.SHOW_FRAME]),
    "button with two entries": b.movie([b.tag(32, redSquare),
      b.tag(34, button([release([b.GOTO(1), b.PLAY]), {conditions: 0x0001, actions: [b.STOP]}]))]),
    "button paged by keys (page down, space)": b.movie([b.tag(32, redSquare),
      b.tag(34, button([{conditions: 0x0008 | (17 << 9), actions: [b.GOTO(1), b.PLAY]}, {conditions: 32 << 9, actions: [b.PLAY]}]))]),
    "bitmap, and a fill of it and of 0xFFFF": b.movie([b.tag(21, b.defineBitsJpeg2(1, b.tinyJpeg())),
      b.tag(32, b.defineShape3({id: 2, fills: [{bitmap: 0xffff, matrix: {scale: [655360, 655360]}}, {bitmap: 1}],
        records: [{move: [0, 0], fill1: 2}, {edge: [100, 0]}, {edge: [0, 100]}, {edge: [-100, 0]}, {edge: [0, -100]}]}))]),
    "sound of 4096 mono frames, 5-bit codes, started": b.movie([
      b.tag(14, b.defineSound({id: 1, sampleCount: 4096, data: [0xc0, ...new Array(2562).fill(0)]})),
      b.tag(15, [1, 0, 0x10]), b.SHOW_FRAME]),
    "sounds that could not be read: no samples, no data": b.movie([b.tag(14, b.defineSound({id: 1, sampleCount: 0, data: []})),
      b.tag(14, b.defineSound({id: 2, flags: 0x00, sampleCount: 0, data: []}))]),
  };
  for (const [name, bytes] of Object.entries(cases)) {
    assert.equal(refusal(bytes), undefined, name);
  }
});

test("refuses files that break a rule", () => {
  const one = [b.SHOW_FRAME];
  const cases = [
    ["file length one too big", b.movie(one, {lengthDelta: 1}), /file length field says 26 bytes, the file has 25/],
    ["file length one too small", b.movie(one, {lengthDelta: -1}), /file length field says 24/],
    ["frame count one too big", b.movie(one, {frameCount: 2}), /frame count is 2, the file has 1/],
    ["frame count one too small", b.movie(one, {frameCount: 0}), /frame count is 0, the file has 1/],
    ["compressed signature", Uint8Array.from([...b.movie([])].map((v, i) => (i === 0 ? 0x43 : v))), /signature/],
    ["body one byte too long", b.movie([b.tag(5, [1, 0, 1, 0, 0])]), /1 byte\(s\) left over/],
    ["body one byte too short", b.movie([b.tag(5, [1, 0, 1])]), /ends before its fields/],
    ["shape with a byte too many", b.movie([b.tag(32, [...redSquare, 0])]), /DefineShape3 .*left over/],
    ["shape cut by a byte", b.movie([b.tag(32, redSquare.subarray(0, -1))]), /DefineShape3 .*short of its fields/],
    ["End not last", b.movie([b.END, b.SHOW_FRAME], {frameCount: 0}), /follow the End tag/],
    ["data after End", b.movie([], {end: [0, 0, 0]}), /1 byte\(s\) follow the End tag/],
    ["no End", b.movie([b.SHOW_FRAME], {end: []}), /without an End tag/],
    ["tag body past the file end", b.movie([], {end: [0x05, 0x00]}), /claims a body of 5 bytes/],
    ["End with a body", b.movie([], {end: [0x01, 0x00, 0x00]}), /End at offset 21: has a body of 1 bytes/],
    ["actions end before the end byte", b.movie([b.tag(12, [...b.STOP, 0, ...b.PLAY])]), /action list ends at byte 1, 1 byte/],
    ["actions without end byte", b.movie([b.tag(12, [...b.STOP, ...b.PLAY])]), /no end byte/],
    ["action longer than declared", b.movie([b.tag(12, [0x81, 0x01, 0x00, 0x03, 0x00])]), /does not decode/],
    ["action shorter than declared", b.movie([b.tag(12, [0x81, 0x03, 0x00, 3, 0, 0, 0])]), /declares 3 data bytes, its fields take 2/],
    ["unknown action", b.movie([b.tag(12, [0x01, 0])]), /action code 0x01 .* unknown/],
    ["fill style index out of range", b.movie([b.tag(32, b.defineShape3({id: 1, fills: [{solid: RED}, {solid: RED}],
      records: [{move: [0, 0], fill0: 3}]}))]), /fillStyle0 3 is out of range, the shape has 2/],
    ["line style index out of range", b.movie([b.tag(32, b.defineShape3({id: 1,
      lines: [{width: 20, color: RED}, {width: 40, color: RED}], records: [{line: 3}]}))]), /lineStyle 3 is out of range, the shape has 2/],
    ["placement of an undefined character", b.movie([b.tag(26, b.placeObject2({depth: 1, id: 9}))]), /character 9 is not defined earlier/],
    ["placement before the definition", b.movie([b.tag(26, placeRed), b.tag(32, redSquare)]), /character 1 is not defined earlier/],
    ["bitmap fill of an undefined bitmap", b.movie([b.tag(32, b.defineShape3({id: 1, fills: [{bitmap: 4}]}))]), /character 4 is not defined/],
    ["start of an undefined sound", b.movie([b.tag(15, [3, 0, 0x10])]), /character 3 is not defined/],
    ["start of a shape as a sound", b.movie([b.tag(32, redSquare), b.tag(15, [1, 0, 0x10])]), /character 1 is a DefineShape3, expected DefineSound/],
    ["id defined twice", b.movie([b.tag(32, redSquare), b.tag(32, redSquare)]), /character id 1 is already defined/],
    ["unknown tag code", b.movie([b.tag(9, [0, 0, 0])]), /tag code 9 at offset 21 is not one this system writes/],
    ["button record with no state bit (reads as the records' end)", b.movie([b.tag(32, redSquare), b.tag(34, b.defineButton2({id: 2,
      records: [{states: 0, id: 1, depth: 1}, {states: 1, id: 1, depth: 2}], entries: [release([b.PLAY])]}))]), /action offset 17 points to byte 20, the button records end at byte 6/],
    ["button key code SWF 4 does not name", b.movie([b.tag(32, redSquare),
      b.tag(34, button([{conditions: 7 << 9, actions: [b.PLAY]}]))]), /key code 7 is not a key SWF 4 names/],
    ["button entry without a condition", b.movie([b.tag(32, redSquare),
      b.tag(34, button([{conditions: 0, actions: [b.PLAY]}]))]), /has no condition/],
    ["button of an undefined character", b.movie([b.tag(34, button([release([b.PLAY])]))]), /button record 0: character 1 is not defined/],
    ["button whose last entry has a size", b.movie([b.tag(32, redSquare),
      b.tag(34, button([release([b.PLAY])]).map((v, i, a) => (i === a.length - 6 ? 6 : v)))]), /is the last one but its size is 6/],
    ["button entry size off by one", b.movie([b.tag(32, redSquare), b.tag(34, (() => {
      const bytes = button([release([b.GOTO(1), b.PLAY]), release([b.STOP])]);
      bytes[bytes.length - 17] += 1;
      return bytes;
    })())]), /condition-action entry 0: action list ends at byte 6, 1 byte/],
    ["button action offset off by one", b.movie([b.tag(32, redSquare), b.tag(34, (() => {
      const bytes = button([release([b.PLAY])]);
      bytes[3] += 1;
      return bytes;
    })())]), /action offset 11 points to byte 14, the button records end at byte 13/],
    ["JPEG data without the leading markers", b.movie([b.tag(21, [1, 0, ...b.tinyJpeg(), 0xff, 0xd9])]), /does not start with FF D9 FF D8/],
    ["JPEG data without the final marker", b.movie([b.tag(21, b.defineBitsJpeg2(1, b.tinyJpeg()).subarray(0, -2))]), /does not end with/],
    ["sound data in a format other than ADPCM", b.movie([b.tag(14, b.defineSound({id: 1, flags: 0x3e, sampleCount: 1,
      data: [0, 0]}))]), /sound format 3 is not ADPCM/],
    ["sound data one byte short", b.movie([b.tag(14, b.defineSound({id: 1, sampleCount: 4096,
      data: [0xc0, ...new Array(2561).fill(0)]}))]), /2562 data bytes, 4096 samples of 1 channel\(s\) with 5-bit codes take 2563/],
  ];
  for (const [name, bytes, reason] of cases) {
    assert.match(refusal(bytes) ?? "accepted", reason, name);
  }
});

test("the command line keeps its contract", (t) => {
  const dir = mkdtempSync(join(tmpdir(), "check-swf-"));
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  const file = (name, bytes) => {
    const path = join(dir, name);
    writeFileSync(path, bytes);
    return path;
  };
  const run = (...args) => spawnSync(process.execPath, [CHECKER, ...args], {encoding: "utf8"});

  const bad = run(file("bad.swf", b.movie([b.SHOW_FRAME], {lengthDelta: 1})));
  assert.equal(bad.status, 1);
  assert.match(bad.stdout, /^invalid: file length field says 26 bytes, the file has 25\n$/);
  assert.equal(run().status, 2);
  assert.equal(run(join(dir, "missing.swf")).status, 2);

  const movie = b.movie([b.tag(32, redSquare), b.tag(26, placeRed), b.tag(12, [...b.GOTO(3), ...b.PLAY, 0]),
    b.tag(32, b.defineShape3({id: 3, fills: [{solid: RED}], records: [{move: [10, 20], fill0: 1}, {curve: [5, 0, 0, 5]}]})),
    b.tag(34, button([release([b.GOTO(0), b.PLAY])])), b.SHOW_FRAME]);
  const json = JSON.parse(execFileSync(process.execPath, [CHECKER, "--json", file("good.swf", movie)], {encoding: "utf8"}));
  assert.deepEqual(json.header, {signature: "FWS", version: 4, fileLength: movie.length,
    frameSize: {xMin: 0, xMax: 12800, yMin: 0, yMax: 9600}, frameRate: 12, frameRateFraction: 0, frameCount: 1,
    headerLength: 21});
  assert.deepEqual(json.tags.map((x) => [x.code, x.name, x.frame]), [[32, "DefineShape3", 0], [26, "PlaceObject2", 0],
    [12, "DoAction", 0], [32, "DefineShape3", 0], [34, "DefineButton2", 0], [1, "ShowFrame", 0], [0, "End", 1]]);
  const [shape, place, action, curve, btn] = json.tags;
  assert.deepEqual([shape.offset, shape.headerLength, shape.length], [21, 2, redSquare.length]);
  assert.deepEqual(shape.fillStyles, [{type: "solid", color: {r: 255, g: 0, b: 0, a: 255}}]);
  assert.deepEqual(shape.records.map((r) => r.to ?? r.position ?? r.type),
    [{x: 0, y: 0}, {x: 2000, y: 0}, {x: 2000, y: 1000}, {x: 0, y: 1000}, {x: 0, y: 0}, "end"]);
  assert.equal(shape.records[0].fillStyle1, 1);
  assert.deepEqual(curve.records[1], {type: "curvedEdge", controlDelta: {x: 5, y: 0}, anchorDelta: {x: 0, y: 5},
    from: {x: 10, y: 20}, control: {x: 15, y: 20}, to: {x: 15, y: 25}});
  assert.deepEqual([place.flags, place.depth, place.characterId, place.matrix], [0x02, 1, 1, undefined]);
  assert.deepEqual(action.actions, [{action: "GotoFrame", code: 0x81, frame: 3}, {action: "Play", code: 6}]);
  assert.equal(action.body.type, "DoAction");
  assert.deepEqual(btn.records[0], {stateBits: 15, stateUp: true, stateOver: true, stateDown: true, stateHitTest: true,
    characterId: 1, depth: 1,
    matrix: {scaleX: 65536, scaleY: 65536, rotateSkew0: 0, rotateSkew1: 0, translateX: 0, translateY: 0},
    colorTransform: {multRed: 256, multGreen: 256, multBlue: 256, multAlpha: 256, addRed: 0, addGreen: 0, addBlue: 0, addAlpha: 0}});
  assert.deepEqual(btn.condActions, [{size: 0, conditions: 8, transitions: ["overDownToOverUp"], keyCode: 0,
    actions: [{action: "GotoFrame", code: 0x81, frame: 0}, {action: "Play", code: 6}]}]);
});
