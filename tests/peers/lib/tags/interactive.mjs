// DoAction and DefineButton2: action lists, button records and the chain of
// condition-action entries, which is walked here by its own size fields.
import { ReadableStream } from "@open-flash/stream";
import { parseButtonRecord } from "swf-parser/parsers/button";
import { parseDefineButton2, parseDoAction } from "swf-parser/parsers/tags";

import { decodeActions } from "../actions.mjs";
import { parseExactly } from "../exact-parse.mjs";
import { Invalid, ensure } from "../invalid.mjs";
import { u16 } from "../movie-file.mjs";
import { cxformJson, matrixJson } from "../values.mjs";
import { PLACEABLE } from "./display.mjs";

export function checkDoAction(tag, ctx) {
  const body = parseExactly(parseDoAction, tag.body, ctx.where);
  return {actions: decodeActions(tag.body, ctx.where), body};
}

// The special keys of a key-press condition (left, right, home, end, insert,
// delete, backspace, enter, up, down, page up, page down, tab, escape); 32..126
// are the ASCII characters.
const SWF4_KEYS = new Set([1, 2, 3, 4, 5, 6, 8, 13, 14, 15, 16, 17, 18, 19]);

// Transition names by bit of the 16-bit condition word; bits 9..15 hold a key code.
const TRANSITIONS = ["idleToOverUp", "overUpToIdle", "overUpToOverDown", "overDownToOverUp",
  "overDownToOutDown", "outDownToOverDown", "outDownToIdle", "idleToOverDown", "overDownToIdle"];

const BUTTON_VERSION_2 = 2;

export function checkDefineButton2(tag, ctx) {
  const where = ctx.where;
  const b = tag.body;
  ensure(b.length >= 6, `${where}: body of ${b.length} bytes is too short for a button`);
  const id = u16(b, 0);
  const menuFlags = b[2];
  ensure((menuFlags & 0xfe) === 0, `${where}: reserved flag bits set (0x${menuFlags.toString(16)})`);
  const actionOffset = u16(b, 3);

  const {records, end: recordsEnd} = readButtonRecords(b, 5, where);
  ensure(actionOffset !== 0, `${where}: action offset is 0, the button has no condition-action entry`);
  ensure(3 + actionOffset === recordsEnd,
    `${where}: action offset ${actionOffset} points to byte ${3 + actionOffset}, ` +
    `the button records end at byte ${recordsEnd}`);
  const condActions = readCondActions(b, recordsEnd, where);

  const body = parseExactly(parseDefineButton2, b, where);
  ctx.characters.define(id, "DefineButton2", where);
  records.forEach((r, i) => ctx.characters.use(r.characterId, PLACEABLE, `${where} button record ${i}`));
  return {id, trackAsMenu: (menuFlags & 1) !== 0, actionOffset, records, condActions, body};
}

function readButtonRecords(b, start, where) {
  const stream = new ReadableStream(b);
  stream.bytePos = start;
  const records = [];
  for (;;) {
    const at = `${where} button record ${records.length}`;
    ensure(stream.bytePos < b.length, `${where}: button records have no end byte`);
    const flags = b[stream.bytePos];
    if (flags === 0) {
      return {records, end: stream.bytePos + 1};
    }
    ensure((flags & 0xf0) === 0, `${at}: reserved flag bits set (0x${flags.toString(16)})`);
    let r;
    try {
      r = parseButtonRecord(stream, BUTTON_VERSION_2);
    } catch (e) {
      throw new Invalid(`${at} does not decode: ${e instanceof RangeError ? "cut off by the body end" : e.message}`);
    }
    ensure(stream.bytePos <= b.length, `${at} runs past the body end`);
    records.push({
      stateBits: flags & 0x0f,
      stateUp: r.stateUp,
      stateOver: r.stateOver,
      stateDown: r.stateDown,
      stateHitTest: r.stateHitTest,
      characterId: r.characterId,
      depth: r.depth,
      matrix: matrixJson(r.matrix),
      colorTransform: cxformJson(r.colorTransform),
    });
  }
}

// Each entry: UI16 size from its own size field to the next entry (0 for the
// last), UI16 conditions, actions ending with 0x00.
function readCondActions(b, start, where) {
  const entries = [];
  let pos = start;
  for (;;) {
    const at = `${where} condition-action entry ${entries.length}`;
    ensure(pos + 4 <= b.length, `${at} at byte ${pos} is cut off by the body end`);
    const size = u16(b, pos);
    const end = size === 0 ? b.length : pos + size;
    ensure(size === 0 || size >= 5, `${at}: size ${size} cannot hold conditions and an end byte`);
    ensure(end <= b.length, `${at}: size ${size} runs ${end - b.length} byte(s) past the body end`);
    ensure(end < b.length || size === 0, `${at} is the last one but its size is ${size}, not 0`);
    const conditions = u16(b, pos + 2);
    const keyCode = conditions >>> 9;
    ensure(keyCode === 0 || SWF4_KEYS.has(keyCode) || (keyCode >= 32 && keyCode <= 126),
      `${at}: key code ${keyCode} is not a key SWF 4 names`);
    ensure(conditions !== 0, `${at} has no condition: it never runs`);
    entries.push({
      size,
      conditions,
      transitions: TRANSITIONS.filter((_, bit) => conditions & (1 << bit)),
      keyCode,
      actions: decodeActions(b.subarray(pos + 4, end), at),
    });
    if (size === 0) {
      return entries;
    }
    pos = end;
  }
}
