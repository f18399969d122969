// Plain JSON forms of the parser's values: fixed-point numbers become their
// raw integers (16.16 and 8.8 as stored), byte arrays their length.
export function matrixJson(m) {
  return {
    scaleX: m.scaleX.epsilons,
    scaleY: m.scaleY.epsilons,
    rotateSkew0: m.rotateSkew0.epsilons,
    rotateSkew1: m.rotateSkew1.epsilons,
    translateX: m.translateX,
    translateY: m.translateY,
  };
}

export function cxformJson(c) {
  return {
    multRed: c.redMult.epsilons,
    multGreen: c.greenMult.epsilons,
    multBlue: c.blueMult.epsilons,
    multAlpha: c.alphaMult.epsilons,
    addRed: c.redAdd,
    addGreen: c.greenAdd,
    addBlue: c.blueAdd,
    addAlpha: c.alphaAdd,
  };
}

export function rgbaJson(c) {
  return {r: c.r, g: c.g, b: c.b, a: c.a};
}

// The parser's whole tag object, generically made plain.
export function plainJson(value) {
  if (value === null || value === undefined) {
    return value;
  }
  if (typeof value === "bigint") {
    return Number(value);
  }
  if (value instanceof Uint8Array) {
    return {byteLength: value.length};
  }
  if (Array.isArray(value)) {
    return value.map(plainJson);
  }
  if (typeof value === "object") {
    if (typeof value.epsilons === "number" && typeof value.constructor?.fracBits === "number") {
      return value.epsilons;
    }
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      if (v !== undefined) {
        out[k] = plainJson(v);
      }
    }
    return out;
  }
  return value;
}
