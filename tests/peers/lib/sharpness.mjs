// How close a screenshot of a slide comes to the office's own rendering of
// it at the same pixel size: the SSIM of their luma (Wang et al. 2004, an
// 8x8 window at every position, C1 = (0.01 L)^2, C2 = (0.03 L)^2), and the
// share of 2x2 blocks that are uniform on screen where the office's
// rendering has detail (a nearest-neighbour upscale makes them all uniform).
// Both over the text region: the box around every pixel of the reference
// that differs from its background (the top left pixel), with a margin.

const C1 = (0.01 * 255) ** 2;
const C2 = (0.03 * 255) ** 2;
const WINDOW = 8;

// Images as decodePng gives them: width, height, channels, pixels.
export function luma({width, height, channels, pixels}) {
  const y = new Float64Array(width * height);
  for (let p = 0, at = 0; p < y.length; p++, at += channels) {
    y[p] = 0.299 * pixels[at] + 0.587 * pixels[at + 1] + 0.114 * pixels[at + 2];
  }
  return y;
}

// Whether the pixels at (i, j) and (k, l) differ by more than tolerance in a channel.
function differ({width, channels, pixels}, i, j, k, l, tolerance) {
  const a = (j * width + i) * channels, b = (l * width + k) * channels;
  return Math.abs(pixels[a] - pixels[b]) > tolerance || Math.abs(pixels[a + 1] - pixels[b + 1]) > tolerance ||
    Math.abs(pixels[a + 2] - pixels[b + 2]) > tolerance;
}

// The box {x, y, w, h} of the reference's non-background pixels, widened
// by margin and kept inside the image; null for a blank image.
export function textRegion(reference, margin = 8) {
  const {width, height} = reference;
  let x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (let j = 0; j < height; j++) {
    for (let i = 0; i < width; i++) {
      if (differ(reference, i, j, 0, 0, 8)) {
        if (i < x0) x0 = i;
        if (i > x1) x1 = i;
        if (j < y0) y0 = j;
        if (j > y1) y1 = j;
      }
    }
  }
  if (x1 < 0) return null;
  x0 = Math.max(0, x0 - margin) & ~1;
  y0 = Math.max(0, y0 - margin) & ~1;
  x1 = Math.min(width - 1, x1 + margin);
  y1 = Math.min(height - 1, y1 + margin);
  return {x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1};
}

// Mean SSIM of two luma planes of the same width over region.
export function ssim(a, b, width, region) {
  const {x, y, w, h} = region;
  // Summed-area tables of a, b, a², b² and ab over the region.
  const stride = w + 1;
  const tables = Array.from({length: 5}, () => new Float64Array(stride * (h + 1)));
  const [sa, sb, saa, sbb, sab] = tables;
  for (let j = 0; j < h; j++) {
    let ra = 0, rb = 0, raa = 0, rbb = 0, rab = 0;
    for (let i = 0; i < w; i++) {
      const p = a[(y + j) * width + x + i], q = b[(y + j) * width + x + i];
      ra += p; rb += q; raa += p * p; rbb += q * q; rab += p * q;
      const at = (j + 1) * stride + i + 1, up = j * stride + i + 1;
      sa[at] = sa[up] + ra; sb[at] = sb[up] + rb; saa[at] = saa[up] + raa; sbb[at] = sbb[up] + rbb;
      sab[at] = sab[up] + rab;
    }
  }
  const box = (t, i, j) => t[(j + WINDOW) * stride + i + WINDOW] - t[j * stride + i + WINDOW] -
    t[(j + WINDOW) * stride + i] + t[j * stride + i];
  const n = WINDOW * WINDOW;
  let total = 0, count = 0;
  for (let j = 0; j + WINDOW <= h; j++) {
    for (let i = 0; i + WINDOW <= w; i++) {
      const ma = box(sa, i, j) / n, mb = box(sb, i, j) / n;
      // Sample (co)variances, as in the reference implementation.
      const va = (box(saa, i, j) - n * ma * ma) / (n - 1);
      const vb = (box(sbb, i, j) - n * mb * mb) / (n - 1);
      const cab = (box(sab, i, j) - n * ma * mb) / (n - 1);
      total += ((2 * ma * mb + C1) * (2 * cab + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
      count++;
    }
  }
  return count ? total / count : 1;
}

// Among the 2x2 blocks of region (at even offsets) that are not uniform in
// the reference, the share whose four screen pixels are all alike.
export function uniformBlocks(screen, reference, region) {
  const same = (img, i, j) => !differ(img, i, j, i + 1, j, 1) && !differ(img, i, j, i, j + 1, 1) &&
    !differ(img, i, j, i + 1, j + 1, 1);
  let detailed = 0, uniform = 0;
  for (let j = region.y; j + 1 < region.y + region.h; j += 2) {
    for (let i = region.x; i + 1 < region.x + region.w; i += 2) {
      if (same(reference, i, j)) continue;
      detailed++;
      if (same(screen, i, j)) uniform++;
    }
  }
  return detailed ? uniform / detailed : 0;
}

// Both figures for a screenshot and a reference of one size.
export function compareSharpness(screen, reference) {
  if (screen.width !== reference.width || screen.height !== reference.height) {
    throw new Error(`screenshot ${screen.width}x${screen.height}, reference ${reference.width}x${reference.height}`);
  }
  const region = textRegion(reference);
  if (!region) throw new Error("the reference shows no text");
  return {ssim: ssim(luma(screen), luma(reference), screen.width, region), uniform: uniformBlocks(screen, reference, region),
    region};
}
