// The arena on a canvas, from the core's outlines: the game's colours and drawing order, a
// flash on a hit and a banner at the end.
const BACKGROUND = 'rgb(220, 220, 220)';
const OUTLINE = 'rgb(10, 10, 10)';
// [idle, moving] per player: player 1 faces right, player 2 left.
const BODY = [['rgb(130, 150, 150)', 'rgb(0, 140, 140)'], ['rgb(180, 160, 160)', 'rgb(230, 160, 160)']];
const PARTS = 15;
const VERTICES = 6;

/** The six points of a segment, from the 2 x 15 x 6 x (x, y) outline numbers. */
function segment(outlines, player, part) {
  const at = (player * PARTS + part) * VERTICES * 2;
  return outlines.subarray(at, at + VERTICES * 2);
}

/**
 * Draws both fighters. `moving` says per player whether its move is being shown;
 * `flash` (0..1) lightens the background after a hit; `banner` is shown across the arena.
 */
export function drawArena(ctx, outlines, { moving = [false, false], flash = 0, banner = '' } = {}) {
  const { width, height } = ctx.canvas;
  ctx.fillStyle = BACKGROUND;
  ctx.fillRect(0, 0, width, height);
  if (flash > 0) {
    ctx.fillStyle = `rgba(255, 255, 255, ${0.8 * flash})`;
    ctx.fillRect(0, 0, width, height);
  }
  ctx.lineWidth = 1;
  ctx.strokeStyle = OUTLINE;
  for (let player = 0; player < 2; ++player) {
    ctx.fillStyle = BODY[player][moving[player] ? 1 : 0];
    for (let i = 0; i < PARTS; ++i) {
      // Facing right: the trunk last, on top; facing left: the rear foot last.
      const part = player === 0 ? PARTS - 1 - i : i;
      const p = segment(outlines, player, part);
      ctx.beginPath();
      ctx.moveTo(p[0] + 0.5, p[1] + 0.5);
      for (let k = 1; k < VERTICES; ++k)
        ctx.lineTo(p[2 * k] + 0.5, p[2 * k + 1] + 0.5);
      ctx.closePath();
      ctx.fill('evenodd');
      ctx.stroke();
    }
  }
  if (banner) {
    ctx.fillStyle = 'rgba(0, 0, 0, 0.6)';
    ctx.fillRect(0, height / 2 - 24, width, 48);
    ctx.fillStyle = '#fff';
    ctx.font = 'bold 24px system-ui, sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(banner, width / 2, height / 2);
  }
}

/** Hit and edit marks along the timeline: player 1's hits above, player 2's below. */
export function drawMarkers(ctx, ticks, hits, edits) {
  const { width, height } = ctx.canvas;
  ctx.clearRect(0, 0, width, height);
  if (ticks <= 0)
    return;
  const x = (t) => Math.round((t / ticks) * (width - 1));
  const mark = (list, colour, top, h) => {
    ctx.fillStyle = colour;
    for (const t of list)
      ctx.fillRect(x(t), top, 2, h);
  };
  mark(edits, 'rgb(40, 40, 200)', 0, height);
  mark(hits[0], BODY[0][1], 0, height / 2);
  mark(hits[1], 'rgb(200, 60, 60)', height / 2, height / 2);
}
