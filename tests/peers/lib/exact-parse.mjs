// Runs one of swf-parser's parsers over a byte range and demands that it
// reads exactly that range: the parser itself lets extra or missing bytes pass
// (a read past the end yields zero bits instead of an error).
import { ReadableStream } from "@open-flash/stream";

import { Invalid } from "./invalid.mjs";

export function parseExactly(parse, bytes, what) {
  const stream = new ReadableStream(bytes);
  let value;
  try {
    value = parse(stream);
  } catch (e) {
    if (e instanceof RangeError) {
      throw new Invalid(`${what} ends before its fields do`);
    }
    throw new Invalid(`${what} does not decode: ${e.message}`);
  }
  const used = stream.bytePos + (stream.bitPos > 0 ? 1 : 0);
  if (used > bytes.length) {
    throw new Invalid(`${what} is ${used - bytes.length} byte(s) short of its fields`);
  }
  if (used < bytes.length) {
    throw new Invalid(`${what} has ${bytes.length - used} byte(s) left over after its fields`);
  }
  return value;
}
