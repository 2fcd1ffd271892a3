// Layout of a program set as the program view shows it.
#include "programs/program_layout.h"

#include "fighter/fighter.h"

#include <algorithm>
#include <cstddef>

namespace layout {

namespace {

int32_t CellCount(const CProgram& program)
{
    return static_cast<int32_t>(program.m_cells.size());
}

int32_t Count(const EntryList& list)
{
    return static_cast<int32_t>(list.size());
}

/// Marks the programs of the shown chain being walked. Each chain gets a fresh stamp, so
/// the marks never need clearing and a walk stays linear in the size of the set.
class ChainMarks {
public:
    // Marks start equal to the initial stamp, so NewChain must run before the first Visit;
    // otherwise each program would seem visited already.
    explicit ChainMarks(size_t programs) : m_marks(programs, 0) {}

    void NewChain() { ++m_stamp; }

    /// False when the program is already on the current chain.
    bool Visit(int32_t program)
    {
        // The index is not checked here, so callers test IsProgram first.
        uint32_t& mark = m_marks[static_cast<size_t>(program)];
        if (mark == m_stamp)
            return false;
        mark = m_stamp;
        return true;
    }

private:
    std::vector<uint32_t> m_marks;
    uint32_t m_stamp = 0;
};

/// The shown descendant whose column comes next, or -1 where the chain ends: no
/// descendants, a shown position or an entry outside the set, or a loop back onto the chain.
int32_t ShownNext(const CProgramSet& set, const CProgram& program, ChainMarks& marks)
{
    // An empty list ends the chain here too, since even position 0 is not below a count of 0.
    const int32_t shown = program.m_nShownPos;
    if (shown < 0 || shown >= Count(program.m_descendants))
        return -1;
    const int32_t next = program.m_descendants[static_cast<size_t>(shown)];
    if (!set.IsProgram(next) || !marks.Visit(next))
        return -1;
    return next;
}

/// The shown chains of a set, one per top-level program in order, each walked column by
/// column: the programs along the chain whose descendants make the next column.
class ChainWalk {
public:
    // The walk keeps a reference to the set and sizes its marks once, so the set must outlive it
    // and keep its programs unchanged meanwhile.
    explicit ChainWalk(const CProgramSet& set) : m_set(set), m_marks(set.Programs().size()) {}

    /// Starts the next top-level program's chain; false when there is none left.
    bool NextChain(int32_t& top)
    {
        if (m_set.Programs().empty())
            return false;
        const EntryList& tops = m_set.Programs()[0].m_descendants;
        while (m_nextTop < tops.size()) {
            const int32_t candidate = tops[m_nextTop++];
            if (!m_set.IsProgram(candidate))
                continue;
            // The top program is marked as well, so a damaged chain that leads back to it stops
            // there.
            m_marks.NewChain();
            m_marks.Visit(candidate);
            top = candidate;
            m_nextColumn = candidate;
            return true;
        }
        return false;
    }

    /// The next program along the current chain that has descendants; false at its end.
    bool NextColumn(int32_t& parent)
    {
        if (m_nextColumn < 0)
            return false;
        const CProgram& program = m_set.Programs()[static_cast<size_t>(m_nextColumn)];
        if (program.m_descendants.empty()) {
            m_nextColumn = -1;
            return false;
        }
        // The column is handed out before its successor is known to exist: when ShownNext finds
        // none, this column still counts and the following call returns false.
        parent = m_nextColumn;
        m_nextColumn = ShownNext(m_set, program, m_marks);
        return true;
    }

private:
    const CProgramSet& m_set;
    ChainMarks m_marks;
    size_t m_nextTop = 0;
    int32_t m_nextColumn = -1;
};

// Right and bottom edges are excluded, so adjoining rectangles never share a point and an empty
// one contains none.
bool Contains(const RowRect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Gives each top-level program a band of rows, with the columns of its shown chain running to the
// right. Without a visitor only the rectangles are stored.
void Walk(const CProgramSet& set, int32_t S, TreeVisitor* visitor, RowRects& rows)
{
    // The table only grows, and programs outside the shown chains keep their old rectangles.
    // Readers must therefore follow the shown chains, as HitTest does, and not scan the table.
    if (rows.size() < set.Programs().size())
        rows.resize(set.Programs().size());
    const auto place = [&rows](int32_t program, RowRect r) {
        rows[static_cast<size_t>(program)] = r;
    };
    const auto row = [&](int32_t program, Point at, RowStyle style) {
        if (visitor)
            visitor->Row(program, at, style);
    };
    const auto line = [&](Point from, Point to) {
        if (visitor)
            visitor->Line(from, to);
    };
    const int32_t pitch = S + kGap;

    ChainWalk walk(set);
    int32_t bandRows = 0;
    for (int32_t top = 0; walk.NextChain(top);) {
        // Bands stack by the rows used so far: after bands of 1 and 3 rows, the third starts 4
        // pitches below the first.
        const int32_t y0 = kGap + pitch * bandRows;
        const CProgram& first = set.Program(top);
        const int32_t firstEnd = kGap + S * CellCount(first);
        place(top, {kGap, y0, firstEnd, y0 + S});
        row(top, {kGap, y0}, RowStyle::Full);
        // State carried from column to column: where the shown row ends, which row it is in, how
        // far right the column reaches, and the most rows any column has needed.
        int32_t parentEnd = firstEnd;
        int32_t parentRow = 0;
        int32_t colLeft = parentEnd;
        int32_t used = 1;

        for (int32_t p = 0; walk.NextColumn(p);) {
            const CProgram& parent = set.Program(p);
            const int32_t m = Count(parent.m_descendants);
            const int32_t shown = parent.m_nShownPos;
            const int32_t x = colLeft + kGap;
            int32_t colRight = x;

            // The horizontal connector reaches the vertical one's column; the vertical one
            // spans the column, or runs down to the parent's row when that lies lower.
            const int32_t yp = y0 + pitch * parentRow + S / 2;
            line({parentEnd, yp}, {x - kTick + 1, yp});
            // The far end of a line is not painted, hence the + 1. With 3 descendants and the
            // parent in row 1, the line ends in the middle of row 2; with 2 descendants and the
            // parent in row 4, it runs down to the connector at yp.
            const int32_t ye = m > parentRow ? y0 + (m - 1) * pitch + S / 2 + 1 : yp;
            line({x - kTick, y0 + S / 2}, {x - kTick, ye});

            // Entries outside the set are skipped but keep their row, so a row number always
            // equals the position in the list.
            for (int32_t k = 0; k < m; ++k) {
                const int32_t d = parent.m_descendants[static_cast<size_t>(k)];
                if (!set.IsProgram(d))
                    continue;
                const int32_t y = y0 + k * pitch;
                const CProgram& child = set.Program(d);
                const int32_t right = x + S * CellCount(child);
                place(d, {x, y, right, y + S});
                if (CellCount(child) > 0)
                    line({x, y + S / 2}, {x - kTick, y + S / 2});
                row(d, {x, y}, k == shown ? RowStyle::Full : RowStyle::Plain);
                colRight = std::max(colRight, right);
                if (k == shown)
                    parentEnd = right;
            }
            // The next connector starts at the shown row's end, while the next column starts
            // beyond the widest row, so long siblings are not overlapped.
            parentRow = shown;
            colLeft = colRight;
            used = std::max(used, m);
        }
        bandRows += used;
    }
}

}  // namespace

void DrawTrees(const CProgramSet& set, int32_t cellSize, TreeVisitor& visitor, RowRects& rows)
{
    Walk(set, cellSize, &visitor, rows);
}

// Uses the same walk as DrawTrees, so the rectangles agree with what a drawing at this cell size
// would show.
void PlaceRows(const CProgramSet& set, int32_t cellSize, RowRects& rows)
{
    Walk(set, cellSize, nullptr, rows);
}

// Follows the same chains as Walk without placing anything; the height is returned and the width
// goes out through `width`.
int32_t MeasureTrees(const CProgramSet& set, int32_t cellSize, int32_t& width)
{
    int32_t widestCells = 0;
    int32_t widestColumns = 0;
    int32_t totalRows = 0;
    ChainWalk walk(set);
    for (int32_t top = 0; walk.NextChain(top);) {
        int32_t cells = CellCount(set.Program(top));
        int32_t columns = 1;
        int32_t rows = 1;
        for (int32_t p = 0; walk.NextColumn(p);) {
            const CProgram& parent = set.Program(p);
            int32_t widest = 0;
            for (const int32_t d : parent.m_descendants) {
                if (set.IsProgram(d))
                    widest = std::max(widest, CellCount(set.Program(d)));
            }
            cells += widest;
            columns += 1;
            // Counts entries outside the set too, because Walk leaves a row empty for each.
            rows = std::max(rows, Count(parent.m_descendants));
        }
        if (cells > widestCells) {
            widestCells = cells;
            widestColumns = columns;
        }
        totalRows += rows;
    }
    width = cellSize * widestCells + kGap * widestColumns + 2 * kGap;
    return (cellSize + kGap) * totalRows + 2 * kGap;
}

// `rows` must have been filled for this set and this cell size, by DrawTrees or PlaceRows. On a
// miss `program` and `cell` are left as they were.
bool HitTest(const CProgramSet& set, const RowRects& rows, Point point, int32_t cellSize,
             int32_t& program, int32_t& cell)
{
    if (set.Programs().empty() || cellSize <= 0)
        return false;
    const auto hit = [&](int32_t p) {
        const auto i = static_cast<size_t>(p);
        // A table shorter than the set yields an empty rectangle, which no point hits.
        const RowRect r = i < rows.size() ? rows[i] : RowRect{};
        if (!Contains(r, point))
            return false;
        program = p;
        // With cells 20 wide and a row starting at 4, x = 47 gives 43 / 20 = cell 2.
        cell = (point.x - r.left) / cellSize;
        return true;
    };

    ChainWalk walk(set);
    for (int32_t top = 0; walk.NextChain(top);) {
        if (hit(top))
            return true;
        for (int32_t p = 0; walk.NextColumn(p);) {
            for (const int32_t d : set.Program(p).m_descendants) {
                if (set.IsProgram(d) && hit(d))
                    return true;
            }
        }
    }
    return false;
}

// The one-pixel-wide rectangle of a horizontal or vertical line, with `from` painted and `to` left
// out. From (10, 5) to (7, 5) covers x 8 to 10; equal points give an empty rectangle.
RowRect LinePixels(Point from, Point to)
{
    if (from.y == to.y) {
        if (from.x <= to.x)
            return {from.x, from.y, to.x, from.y + 1};
        return {to.x + 1, from.y, from.x + 1, from.y + 1};
    }
    if (from.y < to.y)
        return {from.x, from.y, from.x + 1, to.y};
    return {from.x, to.y + 1, from.x + 1, from.y + 1};
}

// Picks the icon alone; LookOfCell sets the tile. Values outside the known ranges get the
// placeholder, so a damaged cell never yields an index beyond those ranges.
CellLook IconOfCell(const ProgramCell& cell)
{
    if (cell.kind == MK_NONE) {
        if (cell.part >= 0 && cell.part < kBodyParts)
            return {CellTile::None, IconTable::Part, cell.part};
    } else if (cell.kind >= 0 && cell.kind < kMoveKinds) {
        return {CellTile::None, IconTable::Kind, cell.kind};
    }
    return {CellTile::None, IconTable::Placeholder, 0};
}

CellLook LookOfCell(const CProgramSet& set, int32_t program, int32_t cell, RowStyle style,
                    int32_t selProgram, int32_t selCell)
{
    // Neither index is checked here, so the caller must pass an existing cell.
    const ProgramCell& c = set.Program(program).m_cells[static_cast<size_t>(cell)];
    CellLook look = IconOfCell(c);
    // The order decides: the running cell is marked even in a plain row and even when selected,
    // while a selected cell in a plain row gets no tile.
    if (program == set.m_nRunProgram && cell == set.m_nRunCell)
        look.tile = CellTile::Running;
    else if (style == RowStyle::Plain)
        look.tile = CellTile::None;
    else if (program == selProgram && cell == selCell)
        look.tile = CellTile::Selected;
    else
        look.tile = c.kind == MK_NONE ? CellTile::PartCell : CellTile::KindCell;
    return look;
}

}  // namespace layout
