// The character ids of one movie: each defined once, and used only after its
// definition by a tag that can use that kind of character.
import { ensure } from "./invalid.mjs";

export class Characters {
  constructor() {
    this.kinds = new Map();
  }

  define(id, kind, where) {
    ensure(!this.kinds.has(id), `${where}: character id ${id} is already defined by a ${this.kinds.get(id)}`);
    this.kinds.set(id, kind);
  }

  use(id, allowedKinds, where) {
    const kind = this.kinds.get(id);
    ensure(kind !== undefined, `${where}: character ${id} is not defined earlier in the file`);
    ensure(allowedKinds.includes(kind), `${where}: character ${id} is a ${kind}, expected ${allowedKinds.join(" or ")}`);
  }
}
