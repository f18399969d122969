// DefineSound, StartSound and SoundStreamHead.
import { parseTag } from "swf-parser";
import { parseSoundStreamHead, parseStartSound } from "swf-parser/parsers/tags";
import { TagType } from "swf-types/tags/_type";

import { parseExactly } from "../exact-parse.mjs";
import { ensure } from "../invalid.mjs";
import { u16, u32 } from "../movie-file.mjs";

const ADPCM = 1;
const PACKET_FRAMES = 4096;

// UI16 id, UB[4] format, UB[2] rate, UB[1] size, UB[1] type, UI32 sample count, data.
export function checkDefineSound(tag, ctx) {
  const where = ctx.where;
  const b = tag.body;
  ensure(b.length >= 7, `${where}: body of ${b.length} bytes is too short for a sound`);
  const id = u16(b, 0);
  const format = b[2] >> 4;
  const rate = (b[2] >> 2) & 3;
  const size = (b[2] >> 1) & 1;
  const type = b[2] & 1;
  const sampleCount = u32(b, 3);
  const dataLength = b.length - 7;
  // A sound whose WAV file could not be read is written empty, with the
  // format as far as reading got (0 when it never started).
  const empty = sampleCount === 0 && dataLength === 0;
  ensure(format === ADPCM || (empty && format === 0), `${where}: sound format ${format} is not ADPCM (1)`);
  const out = {id, format, rate, size, type, sampleCount, dataOffset: tag.offset + tag.headerLength + 7, dataLength};
  if (sampleCount === 0) {
    ensure(dataLength === 0, `${where}: ${dataLength} data bytes for a sound of 0 samples`);
  } else {
    ensure(dataLength > 0, `${where}: no data for a sound of ${sampleCount} samples`);
    out.adpcmCodeBits = (b[7] >> 6) + 2;
    const expected = adpcmLength(sampleCount, type + 1, out.adpcmCodeBits);
    ensure(dataLength === expected,
      `${where}: ${dataLength} data bytes, ${sampleCount} samples of ${type + 1} channel(s) ` +
      `with ${out.adpcmCodeBits}-bit codes take ${expected}`);
  }

  // swf-parser does not export this body parser; parse the whole tag instead.
  const tagBytes = ctx.file.subarray(tag.offset, tag.offset + tag.headerLength + tag.length);
  const body = parseTag(tagBytes, ctx.version);
  ensure(body?.type === TagType.DefineSound, `${where}: swf-parser cannot decode the sound`);
  ctx.characters.define(id, "DefineSound", where);
  return {...out, body};
}

// Per packet of up to 4096 frames: per channel a 16-bit sample and a 6-bit
// index, then a code per channel for every further frame; a 2-bit code size
// leads the data and the last byte is padded.
export function adpcmLength(frames, channels, codeBits) {
  const packets = Math.ceil(frames / PACKET_FRAMES);
  const bits = 2 + packets * channels * 22 + (frames - packets) * channels * codeBits;
  return Math.ceil(bits / 8);
}

export function checkStartSound(tag, ctx) {
  const where = ctx.where;
  const start = parseExactly(parseStartSound, tag.body, where);
  const flags = tag.body[2];
  ensure((flags & 0xc0) === 0, `${where}: reserved sound info bits set (0x${flags.toString(16)})`);
  ctx.characters.use(start.soundId, ["DefineSound"], where);
  const info = start.soundInfo;
  const soundInfo = {
    flags,
    syncStop: info.syncStop,
    syncNoMultiple: info.syncNoMultiple,
    hasEnvelope: (flags & 8) !== 0,
    hasLoops: (flags & 4) !== 0,
    hasOutPoint: (flags & 2) !== 0,
    hasInPoint: (flags & 1) !== 0,
  };
  for (const key of ["inPoint", "outPoint", "loopCount"]) {
    if (info[key] !== undefined) {
      soundInfo[key] = info[key];
    }
  }
  if (info.envelopeRecords) {
    soundInfo.envelope = info.envelopeRecords;
  }
  return {soundId: start.soundId, soundInfo, body: start};
}

// UI8 playback flags; UB[4] format, UB[2] rate, UB[1] size, UB[1] type; UI16 sample count.
export function checkSoundStreamHead(tag, ctx) {
  const where = ctx.where;
  const head = parseExactly(parseSoundStreamHead, tag.body, where);
  const b = tag.body;
  ensure((b[0] & 0xf0) === 0, `${where}: reserved playback bits set (0x${b[0].toString(16)})`);
  const streamFormat = b[1] >> 4;
  ensure(streamFormat === ADPCM, `${where}: stream format ${streamFormat} is not ADPCM (1)`);
  return {
    playbackFlags: b[0],
    playbackRate: (b[0] >> 2) & 3,
    playbackSize: (b[0] >> 1) & 1,
    playbackType: b[0] & 1,
    streamFormat,
    streamRate: (b[1] >> 2) & 3,
    streamSize: (b[1] >> 1) & 1,
    streamType: b[1] & 1,
    streamSampleCount: u16(b, 2),
    body: head,
  };
}
