// Action lists, decoded with avm1-parser: every action must be one the
// parser knows, must fill its declared length exactly, and the list must end
// with its end byte (0x00) as the very last byte of the range.
import { ReadableStream } from "@open-flash/stream";
import { parseAction } from "avm1-parser/avm1";
import { ActionType } from "avm1-types/action-type";

import { Invalid, ensure } from "./invalid.mjs";
import { plainJson } from "./values.mjs";

export function decodeActions(bytes, what) {
  const actions = [];
  let pos = 0;
  for (;;) {
    ensure(pos < bytes.length, `${what}: action list has no end byte`);
    const code = bytes[pos];
    if (code === 0) {
      ensure(pos === bytes.length - 1,
        `${what}: action list ends at byte ${pos}, ${bytes.length - pos - 1} byte(s) before its end`);
      return actions;
    }
    const headerLength = code >= 0x80 ? 3 : 1;
    ensure(pos + headerLength <= bytes.length, `${what}: action 0x${hex(code)} at byte ${pos} is cut off`);
    const length = code >= 0x80 ? bytes[pos + 1] | (bytes[pos + 2] << 8) : 0;
    const end = pos + headerLength + length;
    ensure(end <= bytes.length,
      `${what}: action 0x${hex(code)} at byte ${pos} claims ${length} data bytes, the list ends before`);
    actions.push(decodeOne(bytes.subarray(pos, end), code, pos, what));
    pos = end;
  }
}

function decodeOne(bytes, code, pos, what) {
  const action = parseOrRefuse(bytes, code, pos, what);
  ensure(action.action !== ActionType.Raw && action.action !== ActionType.Error,
    `${what}: action code 0x${hex(code)} at byte ${pos} is unknown`);
  if (code >= 0x80) {
    // The parser skips unread data bytes silently; read the fields again
    // with a declared length of 0 to learn how many bytes they take.
    const probe = Uint8Array.from(bytes);
    probe[1] = 0;
    probe[2] = 0;
    const stream = new ReadableStream(probe);
    parseOrRefuse(probe, code, pos, what, stream);
    const declared = bytes.length - 3;
    const taken = stream.bytePos - 3;
    ensure(taken === declared,
      `${what}: action 0x${hex(code)} at byte ${pos} declares ${declared} data bytes, its fields take ${taken}`);
  }
  const {action: type, ...fields} = action;
  return {action: ActionType[type], code, ...plainJson(fields)};
}

function parseOrRefuse(bytes, code, pos, what, stream = new ReadableStream(bytes)) {
  try {
    return parseAction(stream);
  } catch (e) {
    const reason = e instanceof RangeError ? "its fields run past its end" : e.message;
    throw new Invalid(`${what}: action 0x${hex(code)} at byte ${pos} does not decode: ${reason}`);
  }
}

function hex(n) {
  return n.toString(16).padStart(2, "0");
}
