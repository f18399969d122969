// Judges a whole movie file: header, tag framing, frame count, End last, and
// every tag by the check of its kind. Returns the movie as plain JSON.
import { Characters } from "./characters.mjs";
import { ensure } from "./invalid.mjs";
import { readHeader, walkTags } from "./movie-file.mjs";
import { TAG_KINDS } from "./tags/index.mjs";
import { plainJson } from "./values.mjs";
import { TagType } from "swf-types/tags/_type";

export function checkMovie(bytes) {
  const header = readHeader(bytes);
  const ctx = {file: bytes, version: header.version, characters: new Characters(), where: ""};
  const tags = [];
  let frame = 0;
  for (const tag of walkTags(bytes, header.headerLength)) {
    const kind = TAG_KINDS.get(tag.code);
    ensure(kind !== undefined, `tag code ${tag.code} at offset ${tag.offset} is not one this system writes`);
    ctx.where = `${kind.name} at offset ${tag.offset}`;
    const {body, ...fields} = kind.check(tag, ctx);
    tags.push({
      code: tag.code,
      name: kind.name,
      offset: tag.offset,
      headerLength: tag.headerLength,
      length: tag.length,
      frame,
      ...plainJson(fields),
      body: bodyJson(body),
    });
    if (tag.code === 1) {
      frame++;
    }
  }
  ensure(header.frameCount === frame,
    `header frame count is ${header.frameCount}, the file has ${frame} ShowFrame tag(s)`);
  return {header, tags};
}

function bodyJson(body) {
  if (body === undefined) {
    return {};
  }
  const json = plainJson(body);
  if (typeof body.type === "number") {
    json.type = TagType[body.type];
  }
  return json;
}
