// The outer form of a movie file: the header and the tag headers, walked
// byte by byte without the parser, since the parser forgives length errors.
import { Invalid, ensure } from "./invalid.mjs";

export function readHeader(bytes) {
  ensure(bytes.length >= 8, `file of ${bytes.length} bytes is too short for a movie header`);
  const signature = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
  ensure(signature === "FWS", `signature is "${printable(signature)}", not "FWS"`);
  const version = bytes[3];
  ensure(version === 4, `version is ${version}, not 4`);
  const fileLength = u32(bytes, 4);
  ensure(fileLength === bytes.length,
    `file length field says ${fileLength} bytes, the file has ${bytes.length}`);

  const {frameSize, rateOffset} = readFrameSize(bytes);
  const headerLength = rateOffset + 4;
  ensure(bytes.length >= headerLength, `file of ${bytes.length} bytes ends inside the movie header`);
  return {
    signature,
    version,
    fileLength,
    frameSize,
    frameRate: bytes[rateOffset + 1],
    frameRateFraction: bytes[rateOffset],
    frameCount: u16(bytes, rateOffset + 2),
    headerLength,
  };
}

// The stage rectangle (twips) that follows the first 8 header bytes, read
// without judging anything else.
export function readFrameSize(bytes) {
  const bits = new BitReader(bytes, 8);
  const nBits = bits.ub(5);
  const xMin = bits.sb(nBits);
  const xMax = bits.sb(nBits);
  const yMin = bits.sb(nBits);
  const yMax = bits.sb(nBits);
  return {frameSize: {xMin, xMax, yMin, yMax}, rateOffset: bits.alignedOffset()};
}

// Every tag from the header's end up to and including End, which must be the
// last bytes of the file.
export function walkTags(bytes, start) {
  const tags = [];
  let pos = start;
  for (;;) {
    ensure(pos < bytes.length, `the file ends at offset ${pos} without an End tag`);
    ensure(pos + 2 <= bytes.length, `tag header at offset ${pos} is cut off by the end of the file`);
    const word = u16(bytes, pos);
    const code = word >>> 6;
    let length = word & 0x3f;
    let headerLength = 2;
    if (length === 0x3f) {
      ensure(pos + 6 <= bytes.length, `long tag header at offset ${pos} is cut off by the end of the file`);
      length = u32(bytes, pos + 2);
      headerLength = 6;
    }
    const bodyStart = pos + headerLength;
    ensure(bodyStart + length <= bytes.length,
      `tag code ${code} at offset ${pos} claims a body of ${length} bytes, ` +
      `only ${bytes.length - bodyStart} remain in the file`);
    tags.push({code, offset: pos, headerLength, length, body: bytes.subarray(bodyStart, bodyStart + length)});
    pos = bodyStart + length;
    if (code === 0) {
      break;
    }
  }
  if (pos !== bytes.length) {
    throw new Invalid(`${bytes.length - pos} byte(s) follow the End tag at offset ${tags.at(-1).offset}`);
  }
  return tags;
}

export function u16(bytes, pos) {
  return bytes[pos] | (bytes[pos + 1] << 8);
}

export function u32(bytes, pos) {
  return (bytes[pos] | (bytes[pos + 1] << 8) | (bytes[pos + 2] << 16) | (bytes[pos + 3] << 24)) >>> 0;
}

class BitReader {
  constructor(bytes, offset) {
    this.bytes = bytes;
    this.bit = offset * 8;
  }
  ub(n) {
    let v = 0;
    for (let i = 0; i < n; i++, this.bit++) {
      const byte = this.bytes[this.bit >> 3] ?? 0;
      v = v * 2 + ((byte >> (7 - (this.bit & 7))) & 1);
    }
    return v;
  }
  sb(n) {
    const v = this.ub(n);
    return n > 0 && v >= 2 ** (n - 1) ? v - 2 ** n : v;
  }
  alignedOffset() {
    return Math.ceil(this.bit / 8);
  }
}

function printable(text) {
  return text.replace(/[^\x20-\x7e]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, "0")}`);
}
