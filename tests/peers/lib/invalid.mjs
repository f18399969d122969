// A rule of the movie format that the file breaks. Anything else thrown by
// the checker is a fault of the checker itself and must not look like this.
export class Invalid extends Error {
  constructor(reason) {
    super(reason);
    this.name = "Invalid";
  }
}

export function ensure(condition, reason) {
  if (!condition) {
    throw new Invalid(reason);
  }
}
