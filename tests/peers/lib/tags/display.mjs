// PlaceObject2, RemoveObject and DefineBitsJPEG2.
import { parseDefineBitsJpeg2, parsePlaceObject2, parseRemoveObject } from "swf-parser/parsers/tags";

import { parseExactly } from "../exact-parse.mjs";
import { ensure } from "../invalid.mjs";
import { cxformJson, matrixJson } from "../values.mjs";

export const PLACEABLE = ["DefineShape3", "DefineButton2"];

export function checkPlaceObject2(tag, ctx) {
  const where = ctx.where;
  ensure(tag.body.length >= 1, `${where}: empty body`);
  const flags = tag.body[0];
  ensure((flags & 0x80) === 0, `${where}: clip actions do not exist in a version ${ctx.version} movie`);
  const place = parseExactly((s) => parsePlaceObject2(s, ctx.version), tag.body, where);
  const out = {flags, depth: place.depth, isUpdate: place.isUpdate};
  if (place.characterId !== undefined) {
    ctx.characters.use(place.characterId, PLACEABLE, where);
    out.characterId = place.characterId;
  } else {
    ensure(place.isUpdate, `${where}: neither a character nor a move`);
  }
  if (place.matrix) {
    out.matrix = matrixJson(place.matrix);
  }
  if (place.colorTransform) {
    out.colorTransform = cxformJson(place.colorTransform);
  }
  for (const key of ["ratio", "name", "clipDepth"]) {
    if (place[key] !== undefined) {
      out[key] = place[key];
    }
  }
  return {...out, body: place};
}

export function checkRemoveObject(tag, ctx) {
  const remove = parseExactly(parseRemoveObject, tag.body, ctx.where);
  return {characterId: remove.characterId, depth: remove.depth, body: remove};
}

const EOI = [0xff, 0xd9];
const SOI = [0xff, 0xd8];

// UI16 id, EOI SOI, the JPEG file itself (SOI .. EOI), EOI.
export function checkDefineBitsJpeg2(tag, ctx) {
  const where = ctx.where;
  const b = tag.body;
  ensure(b.length >= 2 + 4 + 4 + 2, `${where}: body of ${b.length} bytes cannot hold the JPEG markers`);
  const id = b[0] | (b[1] << 8);
  ensure(startsWith(b, 2, [...EOI, ...SOI]), `${where}: image data does not start with FF D9 FF D8`);
  ensure(startsWith(b, 6, SOI), `${where}: the embedded JPEG file does not start with FF D8`);
  ensure(startsWith(b, b.length - 4, [...EOI, ...EOI]),
    `${where}: image data does not end with the file's FF D9 and a final FF D9`);
  const bitmap = parseExactly((s) => parseDefineBitsJpeg2(s, ctx.version), b, where);
  ctx.characters.define(id, "DefineBitsJPEG2", where);
  return {
    id,
    width: bitmap.width,
    height: bitmap.height,
    jpegOffset: tag.offset + tag.headerLength + 6,
    jpegLength: b.length - 8,
    body: bitmap,
  };
}

function startsWith(bytes, at, expected) {
  return at >= 0 && expected.every((v, i) => bytes[at + i] === v);
}
