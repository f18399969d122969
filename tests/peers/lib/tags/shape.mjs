// DefineShape3: the styles, and the shape records with the pen position
// that each one leaves, so that tests can assert on outlines directly.
import { parseDefineShape3 } from "swf-parser/parsers/tags";
import { FillStyleType } from "swf-types/fill-styles/_type";
import { ShapeRecordType } from "swf-types/shape-records/_type";

import { parseExactly } from "../exact-parse.mjs";
import { ensure } from "../invalid.mjs";
import { matrixJson, rgbaJson } from "../values.mjs";

// A bitmap fill may name this id for "no bitmap".
const NO_BITMAP = 0xffff;

export function checkDefineShape3(tag, ctx) {
  const where = ctx.where;
  const shape = parseExactly(parseDefineShape3, tag.body, where);
  ctx.characters.define(shape.id, "DefineShape3", where);
  let fills = shape.shape.initialStyles.fill;
  let lines = shape.shape.initialStyles.line;
  const fillStyles = fills.map((f, i) => fillStyleJson(f, `${where} fill style ${i + 1}`, ctx));
  const lineStyles = lines.map((l) => ({width: l.width, color: rgbaJson(l.fill.color)}));

  const records = [];
  let pos = {x: 0, y: 0};
  shape.shape.records.forEach((r, i) => {
    const at = `${where} shape record ${i}`;
    if (r.type === ShapeRecordType.StyleChange) {
      if (r.newStyles) {
        fills = r.newStyles.fill;
        lines = r.newStyles.line;
        r.newStyles.fill.forEach((f, k) => fillStyleJson(f, `${at} new fill style ${k + 1}`, ctx));
      }
      const out = {type: "styleChange"};
      if (r.moveTo) {
        pos = {x: r.moveTo.x, y: r.moveTo.y};
        out.moveTo = {...pos};
      }
      for (const [key, value, count] of [["fillStyle0", r.leftFill, fills.length],
        ["fillStyle1", r.rightFill, fills.length], ["lineStyle", r.lineStyle, lines.length]]) {
        if (value !== undefined) {
          ensure(value <= count, `${at}: ${key} ${value} is out of range, the shape has ${count}`);
          out[key] = value;
        }
      }
      if (r.newStyles) {
        out.newStyles = true;
      }
      out.position = {...pos};
      records.push(out);
    } else if (r.controlDelta) {
      const control = {x: pos.x + r.controlDelta.x, y: pos.y + r.controlDelta.y};
      const to = {x: pos.x + r.delta.x, y: pos.y + r.delta.y};
      records.push({
        type: "curvedEdge",
        controlDelta: {...r.controlDelta},
        anchorDelta: {x: r.delta.x - r.controlDelta.x, y: r.delta.y - r.controlDelta.y},
        from: pos, control, to,
      });
      pos = to;
    } else {
      const to = {x: pos.x + r.delta.x, y: pos.y + r.delta.y};
      records.push({type: "straightEdge", delta: {...r.delta}, from: pos, to});
      pos = to;
    }
  });
  records.push({type: "end"});
  return {id: shape.id, bounds: shape.bounds, fillStyles, lineStyles, records, body: shape};
}

function fillStyleJson(f, at, ctx) {
  if (f.type === FillStyleType.Solid) {
    return {type: "solid", color: rgbaJson(f.color)};
  }
  ensure(f.type === FillStyleType.Bitmap && f.smoothed,
    `${at}: fill style type ${FillStyleType[f.type]} is not one this system writes`);
  if (f.bitmapId !== NO_BITMAP) {
    ctx.characters.use(f.bitmapId, ["DefineBitsJPEG2"], at);
  }
  return {
    type: "bitmap",
    fillType: f.repeating ? 0x40 : 0x41,
    bitmapId: f.bitmapId,
    repeating: f.repeating,
    matrix: matrixJson(f.matrix),
  };
}
