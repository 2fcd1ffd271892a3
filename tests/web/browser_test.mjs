// The page in Debian's chromium, headless: the first screen, a bout of two sample files at
// speed 0 compared with the native runner tick by tick, playback at speed 1, seeking, a
// replay written by the runner, a broken file, a 65,535-program set and shared links.
// Usage: node tests/web/browser_test.mjs BRAWLINO_BOUT URL
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const [runner, url] = process.argv.slice(2);
const root = new URL('../../', import.meta.url).pathname;
const sample = (name) => join(root, 'samples', name);
const tmp = mkdtempSync(join(tmpdir(), 'brawlino-browser-'));

const ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok)
    ++failures;
}

function nativeTrace(...args) {
  return execFileSync(runner, ['--trace', ...args], { encoding: 'utf8', maxBuffer: 1 << 30 })
    .split('\n').slice(0, -1);
}

async function open(context, address) {
  const page = await context.newPage();
  for (let attempt = 0; ; ++attempt) {
    try {
      await page.goto(address);
      break;
    } catch (e) { // the server may still be starting
      if (attempt >= 20)
        throw e;
      await new Promise((r) => setTimeout(r, 250));
    }
  }
  await page.waitForSelector('body[data-ready="true"]');
  return page;
}

/** How many arena pixels have each player's idle or moving body colour. */
async function fighterPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('arena');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const counts = [0, 0];
    const colours = [[[130, 150, 150], [0, 140, 140]], [[180, 160, 160], [230, 160, 160]]];
    for (let i = 0; i < d.length; i += 4) {
      for (const p of [0, 1]) {
        if (colours[p].some(([r, g, b]) => d[i] === r && d[i + 1] === g && d[i + 2] === b))
          ++counts[p];
      }
    }
    return counts;
  });
}

/** Chooses a file with a picker and waits until the page names it. */
async function choose(page, selector, file) {
  const name = file.split('/').pop();
  await page.$eval('#message', (m) => { m.textContent = ''; });
  await page.setInputFiles(selector, file);
  await page.waitForFunction((n) => document.getElementById('message').textContent.includes(n), name);
}

const message = (page) => page.$eval('#message', (m) => ({ text: m.textContent, error: m.className === 'error' }));
const traceOf = (page) => page.evaluate(() => window.brawlino.traceLines());
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

const context = await chromium.launchPersistentContext(join(tmp, 'profile'), {
  executablePath: '/usr/bin/chromium', headless: true, args: ARGS,
});
try {
  const page = await open(context, url);
  let pixels = await fighterPixels(page);
  check(pixels[0] > 500 && pixels[1] > 500, `first screen shows both fighters (${pixels})`);

  // Two sample files, speed 0: every tick as the runner plays it.
  await choose(page, '#player1 .file', sample('kicker.prg'));
  await choose(page, '#player2 .file', sample('tree.prg'));
  await page.selectOption('#speed', '0');
  await page.click('#start');
  const expected = nativeTrace(sample('kicker.prg'), sample('tree.prg'));
  const lines = await traceOf(page);
  check(same(lines, expected), `bout at speed 0 equals brawlino-bout --trace (${lines.length} lines)`);
  const banner = await page.$eval('#tick', (e) => e.textContent);
  check(banner === `tick ${expected.length - 1} of ${expected.length - 1}`, `shown at its end (${banner})`);

  // Speed 1: the arena changes and keeps both colours; frames keep coming at 60 a second.
  await page.selectOption('#speed', '1');
  await page.click('#start');
  const before = await page.$eval('#arena', (c) => c.toDataURL());
  await page.waitForTimeout(1300);
  const after = await page.$eval('#arena', (c) => c.toDataURL());
  check(before !== after, 'the arena changes at speed 1');
  pixels = await fighterPixels(page);
  check(pixels[0] > 300 && pixels[1] > 300, `both fighters' colours at speed 1 (${pixels})`);
  const fps = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (times.length < 121)
        requestAnimationFrame(tick);
      else
        resolve(120000 / (times[120] - times[0]));
    };
    requestAnimationFrame(tick);
  }));
  console.log(`     drawing at speed 1: ${fps.toFixed(1)} frames a second`);

  // Seeking shows that tick.
  const middle = Math.floor((expected.length - 1) / 2);
  await page.$eval('#seek', (s, t) => {
    s.value = String(t);
    s.dispatchEvent(new Event('input'));
  }, middle);
  const shown = await page.evaluate(() => window.brawlino.session.tick(window.brawlino.state.tick));
  check(shown === expected[middle - 1], `seeking to tick ${middle} shows that tick`);

  // A replay written by the runner.
  const replay = join(tmp, 'bout.brawlreplay');
  execFileSync(runner, ['--record', replay, sample('tree.prg'), sample('boxer.prg')]);
  await choose(page, '#replay-file', replay);
  check(same(await traceOf(page), nativeTrace(sample('tree.prg'), sample('boxer.prg'))),
    'a replay from brawlino-bout --record shows the same ticks');

  // A broken file: one message, the programs loaded before stay.
  const textBefore = await page.$eval('#player1 .editor', (e) => e.value);
  await choose(page, '#player1 .file', sample('cut-short.prg'));
  let m = await message(page);
  check(m.error && m.text.includes('cut short'), `a broken file is named (${m.text})`);
  check(await page.$eval('#player1 .editor', (e) => e.value) === textBefore, 'the programs loaded before stay');
  await page.fill('#player1 .editor', 'trunk attack\n  hed block\n');
  await page.click('#player1 .apply');
  const shownError = await page.$eval('#player1 .error', (e) => e.textContent);
  check(/^player 1:2:\d+: /.test(shownError), `typed text with a wrong word: the error at its line (${shownError})`);
  const caretLine = await page.$eval('#player1 .editor',
    (e) => e.value.slice(0, e.selectionStart).split('\n').length);
  check(caretLine === 2, 'the caret goes to the wrong line');
  await page.fill('#player1 .editor', textBefore);
  const damagedReplay = join(tmp, 'damaged.brawlreplay');
  writeFileSync(damagedReplay, readFileSync(replay, 'utf8').slice(0, 500));
  await choose(page, '#replay-file', damagedReplay);
  m = await message(page);
  check(m.error && m.text.includes('not a replay'), `a damaged replay is refused (${m.text})`);

  // A set of 65,535 programs (the root and 65,534 lines) loads within seconds.
  const huge = join(tmp, 'huge.brawl');
  writeFileSync(huge, 'trunk attack\n'.repeat(65534));
  const started = Date.now();
  await choose(page, '#player2 .file', huge);
  const seconds = (Date.now() - started) / 1000;
  m = await message(page);
  check(!m.error && seconds < 5, `a 65,535-program set: "${m.text}" after ${seconds.toFixed(1)} s`);
  await choose(page, '#player2 .file', sample('tree.prg'));

  // A shared link opens the bout ready to play; a wrong link loads nothing.
  await choose(page, '#player1 .file', sample('boxer.prg'));
  await choose(page, '#player2 .file', sample('kicker.prg'));
  await page.click('#copy-link');
  await page.waitForFunction(() => location.hash.startsWith('#bout='));
  const link = await page.evaluate(() => location.href);
  const linked = await open(context, link);
  await linked.selectOption('#speed', '0');
  await linked.click('#start');
  check(same(await traceOf(linked), nativeTrace(sample('boxer.prg'), sample('kicker.prg'))),
    'a shared link plays the same bout in another page');
  const kept = await linked.$eval('#player1 .editor', (e) => e.value);
  await linked.evaluate(() => { location.hash = '#bout=1.not-a-bout'; });
  await linked.waitForFunction(() => document.getElementById('message').className === 'error');
  m = await message(linked);
  check(m.text.includes('does not hold a bout'), `a wrong link says so (${m.text})`);
  check(await linked.$eval('#player1 .editor', (e) => e.value) === kept, 'a wrong link loads nothing');
} finally {
  await context.close();
  rmSync(tmp, { recursive: true, force: true });
}
console.log(failures === 0 ? 'browser test passed' : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
