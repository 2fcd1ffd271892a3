// The WebAssembly core against the native runner: every trace line of the golden bouts and of
// seeded random pairs of program files (damaged ones included) must be the same.
// Usage: node tests/web/trace_compare.mjs BRAWLINO_BOUT WEB_DIR [PAIRS]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { randomPairs } from './random_sets.mjs';

const [runner, webDir, pairCount = '300'] = process.argv.slice(2);
const { traceBout } = await import(pathToFileURL(join(webDir, 'brawlino.mjs')).href);
const root = new URL('../../', import.meta.url).pathname;
const sample = (name) => join(root, 'samples', name);

// The runner's lines, or {refused} with its message when it exits 2 (a file that did not load).
function nativeTrace(pathA, pathB, maxTicks) {
  try {
    const out = execFileSync(runner, ['--accept-damaged', '--trace', '--max-ticks',
      String(maxTicks), pathA, pathB], { maxBuffer: 1 << 30, encoding: 'utf8', stdio: 'pipe' });
    return out.split('\n').slice(0, -1);
  } catch (e) {
    if (e.status !== 2)
      throw e;
    return { refused: e.stderr.trim() };
  }
}

const dataOf = (path) => (path === ':default' ? null
  : path.endsWith('.brawl') ? readFileSync(path, 'utf8') : new Uint8Array(readFileSync(path)));

// "brawlino-bout: PATH: reason" and "player N: reason" agree when their reasons do.
const reasonOf = (message) => message.slice(message.lastIndexOf(': ') + 2);

let failures = 0;
function compare(label, pathA, pathB, maxTicks) {
  const expected = nativeTrace(pathA, pathB, maxTicks);
  let actual;
  try {
    actual = traceBout(dataOf(pathA), dataOf(pathB), maxTicks);
  } catch (e) {
    if (expected.refused === undefined || reasonOf(e.message) !== reasonOf(expected.refused)) {
      console.error(`${label}: the page refused (${e.message}), the runner ${expected.refused ?? 'played'}`);
      ++failures;
    }
    return;
  }
  if (expected.refused !== undefined) {
    console.error(`${label}: the runner refused (${expected.refused}), the page played`);
    ++failures;
    return;
  }
  const n = Math.max(expected.length, actual.length);
  for (let i = 0; i < n; ++i) {
    if (expected[i] !== actual[i]) {
      console.error(`${label}: line ${i + 1} differs\n  native: ${expected[i]}\n  wasm:   ${actual[i]}`);
      ++failures;
      return;
    }
  }
}

// A tick limit the runner refuses must not start an endless bout.
for (const limit of [0, -1, 2.5, NaN]) {
  try {
    traceBout(null, null, limit);
    console.error(`maxTicks ${limit}: taken`);
    ++failures;
  } catch (e) {
    if (!(e instanceof RangeError))
      throw e;
  }
}

// The golden bouts, as the runner's own test plays them.
const golden = [
  ['boxer.prg', 'boxer.prg', 300], ['tree.prg', 'kicker.prg', 300], ['kicker.prg', 'tree.prg', 300],
  ['tree.prg', 'tree.prg', 300], ['endless.prg', ':default', 300], ['endless.prg', 'endless.prg', 60],
  ['tree.brawl', 'kicker.brawl', 300], ['cut-short.prg', ':default', 300],
];
for (const [a, b, ticks] of golden) {
  const path = (n) => (n === ':default' ? n : sample(n));
  compare(`${a} vs ${b}`, path(a), path(b), ticks);
  if (a === 'tree.prg' && b === 'kicker.prg') {
    const file = join(root, 'tests/tools/golden/tree-vs-kicker.trace');
    const lines = readFileSync(file, 'utf8').split('\n').slice(0, -1);
    const actual = traceBout(dataOf(path(a)), dataOf(path(b)), ticks);
    if (JSON.stringify(lines) !== JSON.stringify(actual)) {
      console.error('tree vs kicker: differs from the golden trace');
      ++failures;
    }
  }
}

const samples = ['boxer.prg', 'kicker.prg', 'tree.prg', 'endless.prg']
  .map((n) => readFileSync(sample(n)));
const dir = mkdtempSync(join(tmpdir(), 'brawlino-web-'));
try {
  randomPairs(2026, Number(pairCount), samples).forEach(([a, b], i) => {
    const pathA = join(dir, a.name);
    const pathB = join(dir, b.name);
    writeFileSync(pathA, a.data);
    writeFileSync(pathB, b.data);
    compare(`pair ${i} (${a.name}, ${b.name})`, pathA, pathB, 2000);
  });
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log(failures === 0 ? `same traces: ${golden.length} golden bouts, ${pairCount} random pairs`
  : `${failures} bouts differ`);
process.exit(failures === 0 ? 0 : 1);
