// The page: players' programs, the bout and its playback, replays, links. The bout is played
// whole by the core into a recording when it starts; the page then shows it tick by tick.
import { Session } from './brawlino.mjs';
import { drawArena, drawMarkers } from './arena.mjs';
import { MAX_ROWS, showPrograms } from './programs.mjs';
import { decodeBout, encodeBout, isBoutFragment } from './share.mjs';

const SAMPLES = ['boxer', 'kicker', 'tree', 'endless', 'cut-short'];
const DEFAULT = '(default programs)';
const MAX_TICKS = 100000;
const TICK_MS = 500; // per tick and speed step, as the game waits
const MAX_FILE_BYTES = 64 << 20;
/** Longer texts are not put in the editor: a text area of megabytes stalls the page. */
const MAX_EDITOR_CHARS = 200000;

const $ = (selector, root = document) => root.querySelector(selector);
const session = new Session();
const arena = $('#arena').getContext('2d');
const markers = $('#markers').getContext('2d');
const players = [$('#player1'), $('#player2')];

const state = {
  played: false, // the recording holds a bout of the sets now loaded (or a replay)
  tick: 0,
  ticks: 0,
  playing: false,
  lastAdvance: 0,
  lastHit: -1e9,
  line: null, // the current tick's trace line, parsed
  frames: 0,
};

function say(text, error = false) {
  const m = $('#message');
  // A reader's message may quote a long stretch of the bad input.
  m.textContent = text.length > 200 ? `${text.slice(0, 200)}…` : text;
  m.className = error ? 'error' : '';
}

/** The player's programs as text in the editor, unless too long to edit here. */
function fillEditor(player) {
  const editor = $('.editor', players[player]);
  const text = session.text(player);
  editor.value = text.length <= MAX_EDITOR_CHARS ? text : '';
  editor.placeholder = text.length <= MAX_EDITOR_CHARS ? ''
    : `These programs are too long to edit here (${text.length} characters of text).`;
}

function speed() {
  return Number($('#speed').value);
}

// --- loading programs -------------------------------------------------------------------

/** Loads bytes or text into a player's set; what was loaded before stays on a failure. */
function loadPlayer(player, data, name) {
  const text = typeof data === 'string';
  if ((text ? data.length : data.byteLength) > MAX_FILE_BYTES) {
    say(`${name}: too large for the page (more than 64 MB)`, true);
    return false;
  }
  const error = session.load(player, data, text, name);
  const panel = players[player];
  if (error) {
    say(error, true);
    if (text)
      showEditorError(panel, error);
    return false;
  }
  $('.error', panel).textContent = '';
  fillEditor(player);
  state.played = false;
  ++generation;
  say(`Player ${player + 1}: ${name} loaded`);
  showTick(0);
  return true;
}

/** "name:LINE:COLUMN: message": the message beside the editor, the caret on that line. */
function showEditorError(panel, error) {
  $('.error', panel).textContent = error;
  const m = /:(\d+):(\d+): /.exec(error);
  const editor = $('.editor', panel);
  if (!m)
    return;
  const lines = editor.value.split('\n');
  const line = Math.min(Number(m[1]), lines.length) - 1;
  let at = 0;
  for (let i = 0; i < line; ++i)
    at += lines[i].length + 1;
  at += Math.min(Number(m[2]) - 1, lines[line].length);
  editor.focus();
  editor.setSelectionRange(at, at);
}

async function loadSample(player, name) {
  if (name === DEFAULT)
    return loadPlayer(player, defaultText, 'default programs');
  const response = await fetch(`samples/${name}.brawl`);
  if (!response.ok) {
    say(`samples/${name}.brawl: cannot load (${response.status})`, true);
    return false;
  }
  return loadPlayer(player, await response.text(), `${name}.brawl`);
}

async function readFile(file) {
  if (file.size > MAX_FILE_BYTES)
    return null;
  return /\.brawl$/i.test(file.name) ? file.text() : new Uint8Array(await file.arrayBuffer());
}

async function loadFile(player, file) {
  if (/\.brawlreplay$/i.test(file.name))
    return openReplay(file);
  const data = await readFile(file);
  if (data === null) {
    say(`${file.name}: too large for the page (more than 64 MB)`, true);
    return false;
  }
  return loadPlayer(player, data, file.name);
}

async function openReplay(file) {
  if (file.size > MAX_FILE_BYTES) {
    say(`${file.name}: too large for the page (more than 64 MB)`, true);
    return false;
  }
  const error = session.readReplay(await file.text());
  if (error) {
    say(`${file.name}: not a replay (${error})`, true);
    return false;
  }
  for (const p of [0, 1])
    fillEditor(p);
  takeRecording();
  say(`${file.name}: replay of ${state.ticks} ticks`);
  return true;
}

// --- the bout ---------------------------------------------------------------------------

function takeRecording() {
  state.played = true;
  ++generation;
  state.ticks = session.tickCount();
  const seek = $('#seek');
  seek.max = String(state.ticks);
  drawMarkers(markers, state.ticks, [session.hitTicks(0), session.hitTicks(1)], session.changeTicks());
  showTick(0);
}

function playBout() {
  session.play(MAX_TICKS);
  takeRecording();
}

function showTick(tick) {
  state.tick = Math.max(0, Math.min(tick, state.played ? state.ticks : 0));
  state.line = state.played ? JSON.parse(session.tick(state.tick)) : null;
  if (state.line && (state.line.p1.hit >= 0 || state.line.p2.hit >= 0))
    state.lastHit = performance.now();
  $('#seek').value = String(state.tick);
  $('#tick').textContent = `tick ${state.tick} of ${state.played ? state.ticks : 0}`;
  const hits = state.played ? hitsUpTo(state.tick) : [0, 0];
  $('#score').textContent = `Player 1: ${hits[0]} hits · Player 2: ${hits[1]} hits`;
  for (const p of [0, 1]) {
    const cursor = state.line ? state.line[`p${p + 1}`].cursor : [-1, -1];
    showPrograms($('.programs', players[p]), programsAt(p, state.tick), cursor);
  }
}

/** The programs shown at a tick, fetched again only when a load, a bout or an edit in it
 *  may have changed them. */
const programCache = [{ key: null, programs: null }, { key: null, programs: null }];
let generation = 0;
function programsAt(player, tick) {
  const edits = state.played ? session.changeTicks().filter((t) => t <= tick).length : 0;
  const key = `${generation}:${edits}`;
  const cache = programCache[player];
  if (cache.key !== key)
    Object.assign(cache, { key, programs: JSON.parse(session.programs(player, tick, MAX_ROWS)) });
  return cache.programs;
}

function hitsUpTo(tick) {
  return [0, 1].map((p) => session.hitTicks(p).filter((t) => t <= tick).length);
}

function banner() {
  if (!state.played || state.tick < state.ticks)
    return '';
  const result = JSON.parse(session.outcome());
  return result.winner === 0 ? `Draw after ${result.ticks} ticks`
    : `Player ${result.winner} wins after ${result.ticks} ticks`;
}

function frame(now) {
  if (state.playing && now - state.lastAdvance >= speed() * TICK_MS) {
    state.lastAdvance = now;
    if (state.tick < state.ticks)
      showTick(state.tick + 1);
    if (state.tick >= state.ticks)
      state.playing = false;
  }
  const moving = state.line ? [state.line.p1.move !== null, state.line.p2.move !== null] : [false, false];
  const flash = Math.max(0, 1 - (now - state.lastHit) / 300);
  drawArena(arena, session.outlines(state.tick), { moving, flash, banner: banner() });
  ++state.frames;
  requestAnimationFrame(frame);
}

function start() {
  if (!state.played || state.tick >= state.ticks)
    playBout();
  if (speed() === 0) {
    showTick(state.ticks);
    state.playing = false;
  } else {
    state.playing = true;
    state.lastAdvance = 0;
  }
}

function step() {
  if (!state.played)
    playBout();
  state.playing = false;
  showTick(state.tick + 1);
}

function finish() {
  if (!state.played)
    playBout();
  state.playing = false;
  showTick(state.ticks);
}

// --- saving and links -------------------------------------------------------------------

function download(name, data, type) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function replayDate() {
  return new Date().toISOString().replace(/\.\d+Z$/, 'Z');
}

async function copyLink() {
  const prg = [session.prg(0), session.prg(1)];
  if (prg[0] === null || prg[1] === null) {
    say('These programs are too large for a program file, so for a link too', true);
    return;
  }
  const fragment = await encodeBout(prg[0], prg[1]);
  history.replaceState(null, '', `#${fragment}`);
  try {
    await navigator.clipboard.writeText(location.href);
    say('Link copied');
  } catch {
    say('Link in the address bar (the clipboard was not available)');
  }
}

/** Opens the bout of a link; a link that does not decode loads nothing. */
async function openLink() {
  const fragment = location.hash.slice(1);
  if (!isBoutFragment(fragment))
    return;
  let prg;
  try {
    prg = await decodeBout(fragment);
  } catch {
    say('This link does not hold a bout: nothing was loaded', true);
    return;
  }
  const errors = [0, 1].map((p) => {
    const probe = new Session();
    const e = probe.load(p, prg[p], false, `player ${p + 1}`);
    probe.delete();
    return e;
  });
  if (errors[0] || errors[1]) {
    say(`This link's programs do not load (${errors[0] || errors[1]}): nothing was loaded`, true);
    return;
  }
  for (const p of [0, 1]) {
    session.load(p, prg[p], false, `player ${p + 1}`);
    fillEditor(p);
  }
  state.played = false;
  ++generation;
  showTick(0);
  say('The linked bout is ready: press Start');
}

// --- wiring ------------------------------------------------------------------------------

const defaultText = session.text(0);

for (const [p, panel] of players.entries()) {
  const select = $('.sample', panel);
  for (const name of [DEFAULT, ...SAMPLES])
    select.append(new Option(name, name));
  select.addEventListener('change', () => loadSample(p, select.value));
  $('.file', panel).addEventListener('change', (e) => {
    if (e.target.files[0])
      loadFile(p, e.target.files[0]);
    e.target.value = '';
  });
  $('.apply', panel).addEventListener('click', () =>
    loadPlayer(p, $('.editor', panel).value, `player ${p + 1}`));
  $('.save-brawl', panel).addEventListener('click', () => {
    const text = session.text(p);
    if (text)
      download(`player${p + 1}.brawl`, text, 'text/plain');
    else
      say('These programs are too large for a program file', true);
  });
  $('.save-prg', panel).addEventListener('click', () => {
    const bytes = session.prg(p);
    if (bytes)
      download(`player${p + 1}.prg`, bytes, 'application/octet-stream');
    else
      say('These programs are too large for a program file', true);
  });
  panel.addEventListener('dragover', (e) => {
    e.preventDefault();
    panel.classList.add('drop');
  });
  panel.addEventListener('dragleave', () => panel.classList.remove('drop'));
  panel.addEventListener('drop', (e) => {
    e.preventDefault();
    e.stopPropagation();
    panel.classList.remove('drop');
    if (e.dataTransfer.files[0])
      loadFile(p, e.dataTransfer.files[0]);
  });
}
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const file = e.dataTransfer.files[0];
  if (file)
    loadFile(0, file);
});

$('#start').addEventListener('click', start);
$('#pause').addEventListener('click', () => { state.playing = false; });
$('#step').addEventListener('click', step);
$('#finish').addEventListener('click', finish);
$('#seek').addEventListener('input', (e) => {
  state.playing = false;
  showTick(Number(e.target.value));
});
$('#replay-file').addEventListener('change', (e) => {
  if (e.target.files[0])
    openReplay(e.target.files[0]);
  e.target.value = '';
});
$('#save-replay').addEventListener('click', () => {
  const text = session.replayText(replayDate());
  if (text)
    download('bout.brawlreplay', text, 'application/json');
  else
    say('No bout to save yet: press Start', true);
});
$('#copy-link').addEventListener('click', copyLink);
window.addEventListener('hashchange', openLink);

for (const p of [0, 1])
  fillEditor(p);
showTick(0);
requestAnimationFrame(frame);
await openLink();

// For scripts and tests: the state and the trace of the bout shown.
window.brawlino = {
  state,
  session,
  traceLines() {
    const lines = [];
    for (let t = 1; t <= state.ticks; ++t)
      lines.push(session.tick(t));
    lines.push(session.outcome());
    return lines;
  },
};
document.body.dataset.ready = 'true';
