// The tags this system writes, by code: each with its name and its check.
// A check gets the tag {code, offset, headerLength, length, body bytes} and
// the movie context, throws Invalid on a broken rule, and returns the tag's
// JSON fields (with "body", the parser's own object).
import { ensure } from "../invalid.mjs";
import { checkDefineBitsJpeg2, checkPlaceObject2, checkRemoveObject } from "./display.mjs";
import { checkDefineButton2, checkDoAction } from "./interactive.mjs";
import { checkDefineShape3 } from "./shape.mjs";
import { checkDefineSound, checkSoundStreamHead, checkStartSound } from "./sound.mjs";

function checkEmpty(tag, ctx) {
  ensure(tag.length === 0, `${ctx.where}: has a body of ${tag.length} bytes, expected none`);
  return {};
}

export const TAG_KINDS = new Map([
  [0, {name: "End", check: checkEmpty}],
  [1, {name: "ShowFrame", check: checkEmpty}],
  [5, {name: "RemoveObject", check: checkRemoveObject}],
  [12, {name: "DoAction", check: checkDoAction}],
  [14, {name: "DefineSound", check: checkDefineSound}],
  [15, {name: "StartSound", check: checkStartSound}],
  [18, {name: "SoundStreamHead", check: checkSoundStreamHead}],
  [21, {name: "DefineBitsJPEG2", check: checkDefineBitsJpeg2}],
  [26, {name: "PlaceObject2", check: checkPlaceObject2}],
  [32, {name: "DefineShape3", check: checkDefineShape3}],
  [34, {name: "DefineButton2", check: checkDefineButton2}],
]);
