// The core as a JavaScript module, for the page and for scripts under Node:
//   import { traceBout, Session } from './brawlino.mjs';
// traceBout(a, b, maxTicks) gives the lines `brawlino-bout --accept-damaged --trace
// --max-ticks maxTicks` prints; a and b are .prg bytes (Uint8Array) or .brawl texts (strings).
// Bytes that do not load at all throw an Error naming the player, where the runner exits 2.
const inNode = typeof process === 'object' && process.versions?.node !== undefined;

async function loadFactory() {
  if (inNode) {
    const { createRequire } = await import('node:module');
    return createRequire(import.meta.url)('./brawlino-core.js');
  }
  if (globalThis.createBrawlinoCore === undefined) {
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = new URL('./brawlino-core.js', import.meta.url).href;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the WebAssembly core did not load'));
      document.head.append(script);
    });
  }
  return globalThis.createBrawlinoCore;
}

async function options() {
  if (!inNode)
    return { locateFile: (file) => new URL(file, import.meta.url).href };
  // Node's fetch does not read files: hand the WebAssembly over directly.
  const { readFileSync } = await import('node:fs');
  return { wasmBinary: readFileSync(new URL('./brawlino-core.wasm', import.meta.url)) };
}

export const core = await (await loadFactory())(await options());

/** A .brawl text is a string; anything else is the bytes of a program file. */
export function isText(input) {
  return typeof input === 'string';
}

// null stands for the default set (the runner's ":default"): no bytes load nothing.
const orNothing = (input) => input ?? new Uint8Array(0);

/** As the runner's --max-ticks: a whole number from 1 (a limit of 0 would let a bout run on). */
function checkedTicks(maxTicks) {
  if (!Number.isSafeInteger(maxTicks) || maxTicks < 1)
    throw new RangeError(`maxTicks must be a whole number from 1, not ${maxTicks}`);
  return maxTicks;
}

export function traceBout(a, b, maxTicks = 100000) {
  maxTicks = checkedTicks(maxTicks);
  const kindOf = (input) => (input === null || input === undefined ? 2 : isText(input) ? 1 : 0);
  const traced = core.traceBout(orNothing(a), kindOf(a), orNothing(b), kindOf(b), maxTicks);
  if (traced.error !== undefined)
    throw new Error(traced.error);
  return traced.lines.split('\n').slice(0, -1);
}

export function playBouts(a, b, maxTicks, times) {
  maxTicks = checkedTicks(maxTicks);
  a = orNothing(a);
  b = orNothing(b);
  return core.playBouts(a, isText(a), b, isText(b), maxTicks, times);
}

export const Session = core.Session;
