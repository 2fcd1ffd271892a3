// Program files for comparing the WebAssembly core with the native runner, drawn from a seeded
// generator so that every run compares the same files: program texts, binary samples with
// bytes changed or cut off, and bytes that are no program file at all.
const PARTS = ['trunk', 'neck', 'head', 'front-upper-arm', 'front-forearm', 'front-hand',
  'rear-upper-arm', 'rear-forearm', 'rear-hand', 'front-thigh', 'front-shin', 'front-foot',
  'rear-thigh', 'rear-shin', 'rear-foot'];
const KINDS = ['attack', 'back', 'block', 'up', 'down', 'reset'];

/** A small generator with a fixed sequence for a seed (mulberry32). */
export function generator(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { int: (n) => Math.floor(next() * n), next };
}

function randomText(g) {
  const lines = ['# Brawlino program set'];
  let depth = 0;
  const programs = 1 + g.int(8);
  for (let p = 0; p < programs; ++p) {
    depth = p === 0 ? 0 : Math.max(0, Math.min(depth + 1, depth - g.int(3) + 1));
    const cells = [];
    for (let c = 1 + g.int(5); c > 0; --c) {
      const move = `${PARTS[g.int(PARTS.length)]} ${KINDS[g.int(KINDS.length)]}`;
      cells.push(g.int(5) === 0 ? `if ${move}` : move);
    }
    lines.push('  '.repeat(depth) + cells.join(', '));
  }
  return lines.join('\n') + '\n';
}

function damaged(g, sample) {
  const bytes = Uint8Array.from(sample);
  switch (g.int(3)) {
  case 0: // bytes changed
    for (let n = 1 + g.int(4); n > 0; --n)
      bytes[1 + g.int(bytes.length - 1)] = g.int(256);
    return bytes;
  case 1: // cut short
    return bytes.slice(0, 1 + g.int(bytes.length - 1));
  default: { // the mark, then noise
    const noise = new Uint8Array(1 + g.int(64)).map(() => g.int(256));
    noise[0] = 0xad;
    return noise;
  }
  }
}

/**
 * `count` pairs of players; each player is { name, data } with data a string (.brawl text)
 * or a Uint8Array (.prg bytes). `samples` are the bytes of valid .prg files.
 */
export function randomPairs(seed, count, samples) {
  const g = generator(seed);
  const player = (i) => {
    const pick = g.int(10);
    if (pick < 5)
      return { name: `p${i}.brawl`, data: randomText(g) };
    if (pick < 8)
      return { name: `p${i}.prg`, data: damaged(g, samples[g.int(samples.length)]) };
    return { name: `p${i}.prg`, data: Uint8Array.from(samples[g.int(samples.length)]) };
  };
  const pairs = [];
  for (let i = 0; i < count; ++i)
    pairs.push([player(2 * i), player(2 * i + 1)]);
  return pairs;
}
