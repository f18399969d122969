#!/usr/bin/env node
// Independent checker of the movie files we write.
//   node check-swf.mjs [--json] FILE
// Exit 0: valid (with --json the parsed movie as one JSON object on stdout).
// Exit 1: the file breaks a rule; one line "invalid: <reason>" on stdout.
// Exit 2: usage error or a fault of the checker itself.
import { readFileSync } from "node:fs";

import { checkMovie } from "./lib/check-movie.mjs";
import { Invalid } from "./lib/invalid.mjs";

function main(argv) {
  const json = argv.includes("--json");
  const files = argv.filter((a) => a !== "--json");
  if (files.length !== 1 || files[0].startsWith("-")) {
    process.stderr.write("usage: check-swf.mjs [--json] FILE\n");
    return 2;
  }
  let bytes;
  try {
    bytes = new Uint8Array(readFileSync(files[0]));
  } catch (e) {
    process.stderr.write(`check-swf: cannot read ${files[0]}: ${e.message}\n`);
    return 2;
  }
  let movie;
  try {
    movie = checkMovie(bytes);
  } catch (e) {
    if (e instanceof Invalid) {
      process.stdout.write(`invalid: ${e.message}\n`);
      return 1;
    }
    process.stderr.write(`check-swf: internal error: ${e.stack ?? e}\n`);
    return 2;
  }
  process.stdout.write(json ? `${JSON.stringify(movie)}\n` : `valid: ${movie.tags.length} tags, ${movie.header.frameCount} frames\n`);
  return 0;
}

try {
  process.exitCode = main(process.argv.slice(2));
} catch (e) {
  process.stderr.write(`check-swf: internal error: ${e.stack ?? e}\n`);
  process.exitCode = 2;
}
