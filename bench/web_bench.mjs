// Tick rates side by side in one run: the native runner, the WebAssembly core under Node and
// in headless chromium, on the same long bouts (finished by a tick limit), best of three.
// Also the page's size. Usage: node bench/web_bench.mjs NATIVE_BROWLINO_BOUT WEB_DIR [TICKS]
import { execFileSync, spawn } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [runner, webDir, ticksArg = '20000'] = process.argv.slice(2);
const maxTicks = Number(ticksArg);
const root = new URL('../', import.meta.url).pathname;
const sample = (name) => join(root, 'samples', name);
const { playBouts } = await import(pathToFileURL(resolve(webDir, 'brawlino.mjs')).href);
// Only bouts that run to the limit: the other samples end theirs within a few dozen ticks, where
// the native runner's start would be all that is measured.
const bouts = [['endless.prg', 'endless.prg'], ['endless.brawl', 'endless.prg']];
const bytes = (name) => (name.endsWith('.brawl') ? readFileSync(sample(name), 'utf8')
  : new Uint8Array(readFileSync(sample(name))));

function best(times, run) {
  let fastest = Infinity;
  let ticks = 0;
  for (let i = 0; i < times; ++i) {
    const start = process.hrtime.bigint();
    ticks = run();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return { ticks, seconds: fastest };
}

function native(a, b, limit) {
  const out = execFileSync(runner, ['--json', '--max-ticks', String(limit), sample(a), sample(b)],
    { encoding: 'utf8' });
  return JSON.parse(out).ticks;
}

async function inChromium(url) {
  let chromium;
  try {
    ({ chromium } = await import(pathToFileURL(join(root, 'tests/web/node_modules/playwright-core/index.mjs')).href));
  } catch {
    return null; // not installed (scripts/web.sh test installs it)
  }
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'] });
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    const files = Object.fromEntries(bouts.flat().map((n) => {
      const data = bytes(n);
      return [n, typeof data === 'string' ? data : Array.from(data)];
    }));
    return await page.evaluate(async ({ bouts, files, maxTicks }) => {
      const { playBouts } = await import('./brawlino.mjs');
      return bouts.map(([a, b]) => {
        const data = (f) => (typeof f === 'string' ? f : Uint8Array.from(f));
        const [x, y] = [data(files[a]), data(files[b])];
        playBouts(x, y, 100, 1);
        let fastest = Infinity;
        let ticks = 0;
        for (let i = 0; i < 3; ++i) {
          const start = performance.now();
          ticks = playBouts(x, y, maxTicks, 1);
          fastest = Math.min(fastest, (performance.now() - start) / 1000);
        }
        return ticks / fastest;
      });
    }, { bouts, files, maxTicks });
  } finally {
    await browser.close();
  }
}

const port = 8094;
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
  '--directory', webDir], { stdio: 'ignore' });
try {
  await new Promise((r) => setTimeout(r, 1000));
  const startup = best(3, () => native('endless.prg', 'endless.prg', 1)).seconds;
  const chromiumRates = await inChromium(`http://localhost:${port}/`);
  console.log(`ticks per second (bouts of ${maxTicks} ticks; native less its start of ${(startup * 1000).toFixed(1)} ms)`);
  console.log('bout                       native    wasm-node  node/native  chromium  chromium/native');
  bouts.forEach(([a, b], i) => {
    const n = best(3, () => native(a, b, maxTicks));
    const nativeRate = n.ticks / Math.max(n.seconds - startup, 1e-6);
    playBouts(bytes(a), bytes(b), 100, 1);
    const w = best(3, () => playBouts(bytes(a), bytes(b), maxTicks, 1));
    const wasmRate = w.ticks / w.seconds;
    const c = chromiumRates ? chromiumRates[i] : NaN;
    console.log(`${`${a} vs ${b}`.padEnd(26)} ${nativeRate.toFixed(0).padStart(8)} ${wasmRate.toFixed(0).padStart(10)}` +
      ` ${(wasmRate / nativeRate).toFixed(2).padStart(12)} ${c.toFixed(0).padStart(9)} ${(c / nativeRate).toFixed(2).padStart(16)}`);
  });
} finally {
  server.kill();
}
const files = readdirSync(webDir, { recursive: true }).filter((f) => statSync(join(webDir, f)).isFile());
const total = files.reduce((sum, f) => sum + statSync(join(webDir, f)).size, 0);
console.log(`page files: ${files.length}, ${(total / 1024).toFixed(0)} KiB in all`);
