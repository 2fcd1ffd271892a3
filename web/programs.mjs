// One player's programs as rows of cells in tree order, the executing program and cell marked.
const PARTS = ['trunk', 'neck', 'head', 'front-upper-arm', 'front-forearm', 'front-hand',
  'rear-upper-arm', 'rear-forearm', 'rear-hand', 'front-thigh', 'front-shin', 'front-foot',
  'rear-thigh', 'rear-shin', 'rear-foot'];
const KINDS = ['attack', 'back', 'block', 'up', 'down', 'reset', 'if'];
/** Beyond this many rows a set is not shown whole: the page stays responsive. */
export const MAX_ROWS = 400;

/**
 * Fills `element` with the programs (the core's JSON: the count and the rows in tree order)
 * and marks the cursor [program, cell].
 */
export function showPrograms(element, programs, cursor) {
  const fragment = document.createDocumentFragment();
  for (const [p, depth, cells] of programs.rows) {
    const row = document.createElement('div');
    row.className = p === cursor[0] ? 'row running' : 'row';
    row.style.paddingLeft = `${depth * 12}px`;
    const num = document.createElement('span');
    num.className = 'num';
    num.textContent = `${p}:`;
    row.append(num);
    for (let c = 0; 2 * c < cells.length; ++c) {
      const [part, kind] = [cells[2 * c], cells[2 * c + 1]];
      const cell = document.createElement('span');
      cell.className = kind >= 0 ? 'cell kind' : 'cell';
      if (p === cursor[0] && c === cursor[1])
        cell.classList.add('now');
      cell.textContent = kind >= 0 ? (KINDS[kind] ?? `kind ${kind}`) : (PARTS[part] ?? `part ${part}`);
      row.append(cell);
    }
    fragment.append(row);
  }
  if (programs.count > programs.rows.length) {
    const more = document.createElement('div');
    more.textContent = `… ${programs.count - programs.rows.length} more programs not shown`;
    fragment.append(more);
  }
  element.replaceChildren(fragment);
  element.querySelector('.cell.now')?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
