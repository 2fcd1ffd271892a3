#pragma once

// Where the program view puts every program of a set: the bands of the top-level programs,
// the columns of shown descendants, the connector lines, the content extent and the hit
// test. One walk serves drawing, measuring and hit testing, so they always agree.
//
// Every walk is bounded: a shown chain stops when it would revisit a program or leave the
// set, descendant entries outside the set are skipped, and a shown position outside its
// list unfolds nothing further. Sets from damaged files are laid out without hanging.

#include "programs/program_set.h"

#include <cstdint>
#include <vector>

namespace layout {

/// Space around and between rows and columns, pixels.
inline constexpr int32_t kGap = 10;
/// Length of the short line that joins a row to its column's vertical connector.
inline constexpr int32_t kTick = 5;

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

/// A full row shows the tiles and the selection (top-level and shown programs); a plain row
/// shows raised icons and only the execution mark.
enum class RowStyle : uint8_t { Full, Plain };

/// Where the last layout put each program's row, by program number (content coordinates).
/// A program that the layout did not draw keeps the row it had; rows of programs past the
/// end are empty.
using RowRects = std::vector<RowRect>;

/// Receives what DrawTrees draws, in drawing order (later items cover earlier ones).
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    /// A program's row; its row rectangle is already written. Called for rows without cells too.
    virtual void Row(int32_t program, Point topLeft, RowStyle style) = 0;
    /// A one-pixel line from `from` up to but not including `to` (always axis-aligned).
    virtual void Line(Point from, Point to) = 0;
};

/// Lays out every shown program with cells of `cellSize` pixels, writes the row of each
/// program drawn into `rows` and reports rows and lines to the visitor.
void DrawTrees(const CProgramSet& set, int32_t cellSize, TreeVisitor& visitor, RowRects& rows);

/// As DrawTrees, only writing the rows.
void PlaceRows(const CProgramSet& set, int32_t cellSize, RowRects& rows);

/// The content extent: returns the height and stores the width. 20x20 with no programs.
int32_t MeasureTrees(const CProgramSet& set, int32_t cellSize, int32_t& width);

/// The program and cell under a content point, from the rows of the last layout, visiting
/// rows in drawing order. False when no row holds the point.
bool HitTest(const CProgramSet& set, const RowRects& rows, Point point, int32_t cellSize,
             int32_t& program, int32_t& cell);

/// The pixels a line from `from` to `to` colours, end point excluded, as a rectangle with
/// left and top inclusive, right and bottom exclusive; empty when the points coincide.
RowRect LinePixels(Point from, Point to);

/// Background tile of a cell.
enum class CellTile : uint8_t {
    None,      ///< plain row, not executing: the raised icon is drawn whole
    Running,   ///< the cell the bout is executing (red frame)
    Selected,  ///< the view's selection (dark frame)
    PartCell,  ///< sunken tile of a body-part cell
    KindCell,  ///< sunken tile of a kind cell
};

/// Which icon table a cell's picture comes from.
enum class IconTable : uint8_t { Kind, Part, Placeholder };

/// How one cell looks: a tile (or none), then its icon. With a tile only the icon's inner
/// square is drawn, so the tile's frame shows around it.
struct CellLook {
    CellTile tile = CellTile::None;
    IconTable table = IconTable::Placeholder;
    int32_t index = 0;  ///< kind 0..6 or body part 0..14; 0 for the placeholder

    bool InnerIconOnly() const { return tile != CellTile::None; }
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

/// The look of cell `cell` of `program`: the bout's cursor (the set's m_nRunProgram and
/// m_nRunCell) wins over the selection, which full rows show only. Codes outside the icon
/// tables give the placeholder. The program and cell must exist.
CellLook LookOfCell(const CProgramSet& set, int32_t program, int32_t cell, RowStyle style,
                    int32_t selProgram, int32_t selCell);

/// The icon of a cell: a body part when its kind is -1, otherwise its kind.
CellLook IconOfCell(const ProgramCell& cell);

}  // namespace layout
