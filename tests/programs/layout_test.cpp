// Layout of program sets in the program view: rows, connectors, bands, extent, hit tests
// and the looks of cells, on well-formed and damaged sets.
#include "program_builders.h"
#include "programs/program_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test;
using layout::CellLook;
using layout::CellTile;
using layout::IconTable;
using layout::RowStyle;

namespace {

// Side of a cell in pixels. A row is 30 tall, rows start 40 apart, and a column starts 10 past the
// widest row before it: two cells from x 10 end at 70, so the next column starts at 80.
constexpr int32_t S = 30;

/// One drawn item, in drawing order: a row or a line.
struct Drawn {
    bool isRow = false;
    int32_t program = 0;
    layout::Point a;  ///< row: top-left; line: from
    layout::Point b;  ///< line: to
    RowStyle style = RowStyle::Full;

    friend bool operator==(const Drawn&, const Drawn&) = default;
};

Drawn Row(int32_t program, int32_t x, int32_t y, RowStyle style)
{
    return {true, program, {x, y}, {}, style};
}

Drawn Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {false, 0, {x1, y1}, {x2, y2}, RowStyle::Full};
}

// Must stay in the namespace of Drawn, where argument-dependent lookup finds it when a failed
// check prints an item. The output reads like the helper calls in the expected lists; a style
// other than Full prints as Plain.
std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    if (d.isRow)
        return os << "Row(" << d.program << ", " << d.a.x << ", " << d.a.y << ", "
                  << (d.style == RowStyle::Full ? "Full" : "Plain") << ")";
    return os << "Line(" << d.a.x << ", " << d.a.y << ", " << d.b.x << ", " << d.b.y << ")";
}

// Rows and lines go into one vector, so a comparison checks their order as well as their
// positions. Inside the class, Row and Line name the overrides and hide the free helpers, so the
// items are built from braces.
class Recorder : public layout::TreeVisitor {
public:
    void Row(int32_t program, layout::Point topLeft, RowStyle style) override
    {
        drawn.push_back({true, program, topLeft, {}, style});
    }
    void Line(layout::Point from, layout::Point to) override
    {
        drawn.push_back({false, 0, from, to, RowStyle::Full});
    }

    std::vector<Drawn> drawn;
};

/// What DrawTrees draws; `rows`, when given, receives where it put the rows.
std::vector<Drawn> Draw(const CProgramSet& set, layout::RowRects* rows = nullptr)
{
    Recorder r;
    // DrawTrees needs a place for the rectangles even when the caller asks for none.
    layout::RowRects placed;
    layout::DrawTrees(set, S, r, rows != nullptr ? *rows : placed);
    return r.drawn;
}

// Rectangles are looked up by program number, not by drawing order, so a program that is drawn
// twice still has a single one.
RowRect RectOf(const layout::RowRects& rows, int32_t program)
{
    return rows.at(static_cast<size_t>(program));
}

// Two cells, 60 pixels wide at S; most expected x positions below rest on that width.
const Cells kMove = Move(0, MK_ATTACK);
const Cells kWide = Join({Move(1, MK_BACK), If(2, MK_UP)});  // 5 cells

}  // namespace

TEST(ProgramLayout, DefaultSetDrawsThreeBandsWithTheirConnectors)
{
    CProgramSet set;
    // The connector leaves row 1 at its middle, 10 + 30 / 2 = 25. Drawn to 76, it colours pixel
    // 75, where the vertical stands. The vertical ends at 66, one past the middle of the last row,
    // because a line leaves its end pixel blank and the tick from 80 to 75 stops at 76.
    const std::vector<Drawn> expected{
        // Band of program 1: its column holds 4 (shown, full) and 5 (plain), two rows tall.
        Row(1, 10, 10, RowStyle::Full),
        Line(70, 25, 76, 25),
        Line(75, 25, 75, 66),
        Line(80, 25, 75, 25),
        Row(4, 80, 10, RowStyle::Full),
        Line(80, 65, 75, 65),
        Row(5, 80, 50, RowStyle::Plain),
        // Band of program 2 starts below both rows of the first band.
        Row(2, 10, 90, RowStyle::Full),
        Line(70, 105, 76, 105),
        Line(75, 105, 75, 146),
        Line(80, 105, 75, 105),
        Row(6, 80, 90, RowStyle::Full),
        Line(80, 145, 75, 145),
        Row(7, 80, 130, RowStyle::Plain),
        // Band of program 3, one row tall.
        Row(3, 10, 170, RowStyle::Full),
        Line(70, 185, 76, 185),
        Line(75, 185, 75, 186),
        Line(80, 185, 75, 185),
        Row(8, 80, 170, RowStyle::Full),
    };
    layout::RowRects rows;
    EXPECT_EQ(Draw(set, &rows), expected);

    EXPECT_EQ(RectOf(rows, 1), (RowRect{10, 10, 70, 40}));
    EXPECT_EQ(RectOf(rows, 5), (RowRect{80, 50, 140, 80}));
    EXPECT_EQ(RectOf(rows, 8), (RowRect{80, 170, 140, 200}));
    EXPECT_EQ(RectOf(rows, 0), (RowRect{}));  // the root is never drawn

    // Five lines of 40 plus 20 give 220. The widest band has four cells in two columns: 30 * 4 +
    // 10 * 2 + 20 = 160.
    int32_t width = 0;
    EXPECT_EQ(layout::MeasureTrees(set, S, width), 220);
    EXPECT_EQ(width, 160);
}

TEST(ProgramLayout, NextColumnStartsRightOfTheWidestRowAndOnTheBandsFirstLine)
{
    // 1 -> [2 (shown), 3 (wide)]; 2 -> [4].
    CProgramSet set = MakeSet(
        {{0, {1}, {}}, {0, {2, 3}, kMove}, {1, {4}, kMove}, {1, {}, kWide}, {2, {}, kMove}});
    // Program 3 is 150 wide from x 80 and ends at 230, so the next column starts at 240 and its
    // vertical stands at 235.
    const std::vector<Drawn> expected{
        Row(1, 10, 10, RowStyle::Full),
        Line(70, 25, 76, 25),
        Line(75, 25, 75, 66),
        Line(80, 25, 75, 25),
        Row(2, 80, 10, RowStyle::Full),
        Line(80, 65, 75, 65),
        Row(3, 80, 50, RowStyle::Plain),
        // The connector leaves the shown row's end, not the column's widest row.
        Line(140, 25, 236, 25),
        Line(235, 25, 235, 26),
        Line(240, 25, 235, 25),
        Row(4, 240, 10, RowStyle::Full),
    };
    EXPECT_EQ(Draw(set), expected);
    // Program 4 shares the first line with 1 and 2, so two lines give 40 * 2 + 20 = 100. The nine
    // cells are the widest row of each column: 2 + 5 + 2.
    int32_t width = 0;
    EXPECT_EQ(layout::MeasureTrees(set, S, width), 100);
    EXPECT_EQ(width, 30 * 9 + 10 * 3 + 20);
}

TEST(ProgramLayout, VerticalConnectorRunsDownToAParentRowBelowTheColumn)
{
    // 1 -> [2, 3, 4 (shown)]; 4 -> [5]: the parent row (third line) lies below the
    // one-row column, so the vertical connector runs down to the parent's middle.
    CProgramSet set = MakeSet({{0, {1}, {}},
                               {0, {2, 3, 4}, kMove},
                               {1, {}, kMove},
                               {1, {}, kMove},
                               {1, {5}, kMove},
                               {4, {}, kMove}});
    // Positions count from 0, so 2 picks program 4. Without this step the first entry, program 2,
    // would be shown, and the chain would end there because its list is empty.
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 2; });
    // The last vertical stops at 105 with no extra pixel, since the line from 140 to 146 has
    // already coloured (145, 105). The column before it reaches below its parent, so its vertical
    // ends at 105 + 1 = 106.
    const std::vector<Drawn> expected{
        Row(1, 10, 10, RowStyle::Full),  Line(70, 25, 76, 25),
        Line(75, 25, 75, 106),           Line(80, 25, 75, 25),
        Row(2, 80, 10, RowStyle::Plain), Line(80, 65, 75, 65),
        Row(3, 80, 50, RowStyle::Plain), Line(80, 105, 75, 105),
        Row(4, 80, 90, RowStyle::Full),  Line(140, 105, 146, 105),
        Line(145, 25, 145, 105),         Line(150, 25, 145, 25),
        Row(5, 150, 10, RowStyle::Full),
    };
    EXPECT_EQ(Draw(set), expected);
}

TEST(ProgramLayout, RowWithoutCellsHasAnEmptyRectAndNoTickButUnfolds)
{
    // 1 (no cells) -> [2 (no cells), 3]; 2 -> [4].
    CProgramSet set =
        MakeSet({{0, {1}, {}}, {0, {2, 3}, {}}, {1, {4}, {}}, {1, {}, kMove}, {2, {}, kMove}});
    // A row of zero width still gets the gap of 10: program 1 ends at 10, its vertical stands at
    // 15 and the next column starts at 20. Line(20, 25, 15, 25) is absent for program 2, yet its
    // own connector runs from 20 to 86, past program 3, which ends at 80.
    const std::vector<Drawn> expected{
        Row(1, 10, 10, RowStyle::Full), Line(10, 25, 16, 25), Line(15, 25, 15, 66),
        Row(2, 20, 10, RowStyle::Full), Line(20, 65, 15, 65), Row(3, 20, 50, RowStyle::Plain),
        Line(20, 25, 86, 25),           Line(85, 25, 85, 26), Line(90, 25, 85, 25),
        Row(4, 90, 10, RowStyle::Full),
    };
    layout::RowRects rows;
    EXPECT_EQ(Draw(set, &rows), expected);
    EXPECT_EQ(RectOf(rows, 1), (RowRect{10, 10, 10, 40}));

    int32_t program = -1;
    int32_t cell = -1;
    // Left equals right in the rows of 1 and 2, so even a point on their left edge misses. The
    // search still has to pass through both to reach program 4.
    EXPECT_FALSE(layout::HitTest(set, rows, {10, 20}, S, program, cell));
    EXPECT_FALSE(layout::HitTest(set, rows, {20, 20}, S, program, cell));
    EXPECT_TRUE(layout::HitTest(set, rows, {90, 20}, S, program, cell));
    EXPECT_EQ(program, 4);
}

TEST(ProgramLayout, MeasuresTheWidestBandFirstOneWinningATie)
{
    struct Case {
        const char* what;
        CProgramSet set;
        int32_t width;
        int32_t height;
    };
    // As wide as two columns of one move each, which sets up the tie: 30 * 4 + 10 + 20 = 150 when
    // the single column comes first, 160 when the two columns do. Letting the later band win would
    // swap the two results.
    const Cells twoMoves = Join({kMove, kMove});
    // Sets that draw nothing still measure 20 by 20, the fixed part of both extents. In the last
    // case the third column decides the height with its three lines, and its widest row, not its
    // first, adds the 5 cells.
    const std::vector<Case> cases{
        {"no programs", MakeSet({}), 20, 20},
        {"root alone", MakeSet({{0, {}, {}}}), 20, 20},
        // Both bands have 4 cells; the first one's column count decides.
        {"one column first",
         MakeSet({{0, {1, 2}, {}}, {0, {}, twoMoves}, {0, {3}, kMove}, {2, {}, kMove}}),
         30 * 4 + 10 * 1 + 20, 40 * 2 + 20},
        {"two columns first",
         MakeSet({{0, {1, 3}, {}}, {0, {2}, kMove}, {1, {}, kMove}, {0, {}, twoMoves}}),
         30 * 4 + 10 * 2 + 20, 40 * 2 + 20},
        // A deeper column with more rows makes its band taller.
        {"tall column",
         MakeSet({{0, {1}, {}},
                  {0, {2}, kMove},
                  {1, {3, 4, 5}, kMove},
                  {2, {}, kMove},
                  {2, {}, kWide},
                  {2, {}, kMove}}),
         30 * (2 + 2 + 5) + 10 * 3 + 20, 40 * 3 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t width = 0;
        EXPECT_EQ(layout::MeasureTrees(c.set, S, width), c.height);
        EXPECT_EQ(width, c.width);
    }
}

TEST(ProgramLayout, HitTestFindsCellsAndMissesTheGaps)
{
    CProgramSet set;
    layout::RowRects rows;
    // Fills the rectangles without a visitor; hit tests need nothing that drawing would add.
    layout::PlaceRows(set, S, rows);
    struct Case {
        layout::Point point;
        bool hit;
        int32_t program;
        int32_t cell;
    };
    // Right and bottom edges lie outside a row: x 69 hits cell (69 - 10) / 30 = 1, and x 70
    // misses. At (10, 50) the first column is blank although program 5 starts at that height in
    // the second, because program 2 waits until y 90.
    const std::vector<Case> cases{
        {{10, 10}, true, 1, 0},  {{39, 39}, true, 1, 0},   {{40, 10}, true, 1, 1},
        {{69, 39}, true, 1, 1},  {{70, 10}, false, 0, 0},  {{9, 10}, false, 0, 0},
        {{10, 40}, false, 0, 0}, {{10, 49}, false, 0, 0},  {{10, 50}, false, 0, 0},
        {{85, 55}, true, 5, 0},  {{139, 79}, true, 5, 1},  {{80, 80}, false, 0, 0},
        {{80, 90}, true, 6, 0},  {{110, 170}, true, 8, 1}, {{-5, -5}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // No valid program or cell is negative, so a miss that wrote even a zero to `program`
        // would show.
        int32_t program = -7;
        int32_t cell = -7;
        ASSERT_EQ(layout::HitTest(set, rows, c.point, S, program, cell), c.hit);
        if (c.hit) {
            EXPECT_EQ(program, c.program);
            EXPECT_EQ(cell, c.cell);
        } else {
            EXPECT_EQ(program, -7);  // untouched on a miss
        }
    }
}

TEST(ProgramLayout, HitTestIgnoresStaleRowsOffTheShownChain)
{
    // 1 -> [2 (shown), 3]; 2 -> [4]. After 3 becomes the shown one, 4's old rectangle is
    // no longer on any chain and must not answer, even before the next layout.
    CProgramSet set = MakeSet(
        {{0, {1}, {}}, {0, {2, 3}, kMove}, {1, {4}, kMove}, {1, {}, kMove}, {2, {}, kMove}});
    layout::RowRects rows;
    layout::PlaceRows(set, S, rows);
    int32_t program = 0;
    int32_t cell = 0;
    // Program 4 starts at 80 + 60 + 10 = 150. This hit proves that the point lies on its row;
    // without it the miss below would prove nothing.
    ASSERT_TRUE(layout::HitTest(set, rows, {150, 20}, S, program, cell));
    EXPECT_EQ(program, 4);
    // The rectangles are left as they were, so the miss can only come from HitTest following the
    // set's current chain.
    set.MarkCurrent(1, 3);
    EXPECT_FALSE(layout::HitTest(set, rows, {150, 20}, S, program, cell));
}

TEST(ProgramLayout, CellLooksFollowRunSelectionAndRowStyle)
{
    // Cells 0 and 1 are the move, 2 to 4 the if, and 5 to 7 are written by hand with the part
    // first and the kind second.
    CProgramSet set = WithCells(
        Join({Move(4, MK_DOWN), If(14, MK_RETURN), {{15, -1, 0}, {-1, 7, 0}, {-1, -1, 0}}}));
    set.m_nRunProgram = 1;
    set.m_nRunCell = 2;
    struct Case {
        int32_t cell;
        RowStyle style;
        int32_t selCell;
        CellLook look;
    };
    // A running cell keeps its tile in a plain row, while a selected one loses it. Selection 9 is
    // past the last cell, 7, and so selects nothing. Tile and icon are chosen separately: kind 7
    // has no icon but keeps the KindCell tile, and a cell with neither part nor kind gets
    // PartCell.
    const std::vector<Case> cases{
        {0, RowStyle::Full, 9, {CellTile::PartCell, IconTable::Part, 4}},
        {1, RowStyle::Full, 9, {CellTile::KindCell, IconTable::Kind, MK_DOWN}},
        {1, RowStyle::Full, 1, {CellTile::Selected, IconTable::Kind, MK_DOWN}},
        {1, RowStyle::Plain, 1, {CellTile::None, IconTable::Kind, MK_DOWN}},
        {2, RowStyle::Full, 2, {CellTile::Running, IconTable::Kind, MK_IF}},  // run wins
        {2, RowStyle::Plain, 9, {CellTile::Running, IconTable::Kind, MK_IF}},
        {3, RowStyle::Plain, 9, {CellTile::None, IconTable::Part, 14}},
        {5, RowStyle::Full, 9, {CellTile::PartCell, IconTable::Placeholder, 0}},  // part 15
        {6, RowStyle::Full, 9, {CellTile::KindCell, IconTable::Placeholder, 0}},  // kind 7
        {7, RowStyle::Full, 9, {CellTile::PartCell, IconTable::Placeholder, 0}},  // part -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(layout::LookOfCell(set, 1, c.cell, c.style, 1, c.selCell), c.look);
    }
    // Another program's selection marks nothing here.
    EXPECT_EQ(layout::LookOfCell(set, 1, 1, RowStyle::Full, 2, 1).tile, CellTile::KindCell);
}

TEST(ProgramLayout, LinesColourFromTheStartUpToTheEnd)
{
    // The start pixel is coloured and the end pixel is not, whichever way the line runs.
    // Rectangles exclude their right and bottom edges, so 80 to 75 covers pixels 76 to 80 and
    // gives 76 and 81; upwards, 66 to 75 likewise becomes 26 and 67.
    EXPECT_EQ(layout::LinePixels({70, 25}, {76, 25}), (RowRect{70, 25, 76, 26}));
    EXPECT_EQ(layout::LinePixels({80, 25}, {75, 25}), (RowRect{76, 25, 81, 26}));
    EXPECT_EQ(layout::LinePixels({75, 25}, {75, 66}), (RowRect{75, 25, 76, 66}));
    EXPECT_EQ(layout::LinePixels({75, 66}, {75, 25}), (RowRect{75, 26, 76, 67}));
    // Only the width is checked, which leaves open where the empty rectangle lies.
    const RowRect none = layout::LinePixels({5, 5}, {5, 5});
    EXPECT_EQ(none.right - none.left, 0);
}

namespace {

struct Damaged {
    const char* what;
    CProgramSet set;
};

// The MakeSet entries give each program's parent, list and cells. Most of the damage is in values
// that a layout follows or uses as an index, so a missing check would show as an endless walk or a
// read out of range.
std::vector<Damaged> DamagedSets()
{
    std::vector<Damaged> sets;
    sets.push_back({"program listing itself", MakeSet({{0, {1}, {}}, {1, {1, 1}, kMove}})});
    // 1 shows 2, 2 shows 3 and 3 shows 1 again; a walk that did not note where it had been would
    // never end.
    sets.push_back({"loop on the shown chain",
                    MakeSet({{0, {1}, {}}, {0, {2}, kMove}, {1, {3}, kMove}, {2, {1}, kWide}})});
    sets.push_back({"root in its own list", MakeSet({{0, {0, 1, 0}, kMove}, {0, {0}, kMove}})});
    sets.push_back({"entries out of range",
                    MakeSet({{0, {7, 1, -3}, {}}, {0, {99, -1, 2}, kMove}, {-5, {2000}, kMove}})});
    // Both lists hold one entry, so 1000 and -3 miss them from either side.
    CProgramSet shownOut = MakeSet({{0, {1, 2}, {}}, {0, {2}, kMove}, {0, {1}, kMove}});
    ChangePrograms(shownOut,
                   [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 1000; });
    ChangePrograms(shownOut,
                   [&](std::vector<CProgram>& programs) { programs[2].m_nShownPos = -3; });
    sets.push_back({"shown position outside its list", shownOut});
    sets.push_back({"odd cells", WithCells({{-1, -1, 0}, {77, 3, 0}, {-1, 99, 0}})});
    return sets;
}

}  // namespace

TEST(ProgramLayout, DamagedSetsLayOutWithinTheirExtentAndTerminate)
{
    for (Damaged& d : DamagedSets()) {
        SCOPED_TRACE(d.what);
        layout::RowRects rows;
        const std::vector<Drawn> drawn = Draw(d.set, &rows);
        // These sets have only a few programs, so a walk that ends but repeats columns many times
        // fails here.
        EXPECT_LT(drawn.size(), 100u);
        int32_t width = 0;
        const int32_t height = layout::MeasureTrees(d.set, S, width);
        for (const Drawn& item : drawn) {
            if (!item.isRow)
                continue;
            // This is one rectangle per program even if the item was drawn elsewhere too. Both
            // extents reach 20 beyond the rows: a lone row of two cells ends at x 70 in a width of
            // 90.
            const RowRect r = RectOf(rows, item.program);
            EXPECT_LE(r.right, width - 2 * 10) << item;
            EXPECT_LE(r.bottom, height - 2 * 10) << item;
        }
        // The grid starts outside the drawing and steps by less than a cell in both directions, so
        // no whole cell slips between its points.
        for (int32_t y = -5; y < height; y += 3) {
            for (int32_t x = -5; x < width; x += 7) {
                int32_t program = -1;
                int32_t cell = -1;
                if (layout::HitTest(d.set, rows, {x, y}, S, program, cell)) {
                    // Fatal on failure, because the last check indexes Programs() with this
                    // number.
                    ASSERT_TRUE(d.set.IsProgram(program));
                    EXPECT_GE(cell, 0);
                    EXPECT_LT(cell, static_cast<int32_t>(d.set.Programs()[program].m_cells.size()));
                }
            }
        }
    }
}

TEST(ProgramLayout, DamagedChainsStopBeforeRevisitingAndSkipOutOfRangeEntries)
{
    // 1 -> 2 -> 3 -> 1: each program's column is drawn once, then the chain stops.
    CProgramSet loop = MakeSet({{0, {1}, {}}, {0, {2}, kMove}, {1, {3}, kMove}, {2, {1}, kMove}});
    layout::RowRects rects;
    const std::vector<Drawn> drawn = Draw(loop, &rects);
    int32_t rows = 0;
    for (const Drawn& d : drawn)
        rows += d.isRow ? 1 : 0;
    EXPECT_EQ(rows, 4);  // 1, 2, 3, then 1 again in 3's column
    // The later placement replaced the first: program 1 was drawn at x 10 and again three columns
    // of 70 further on, at 220.
    EXPECT_EQ(RectOf(rects, 1), (RowRect{220, 10, 280, 40}));

    // Out-of-range entries keep their slot but draw nothing.
    CProgramSet holes = MakeSet({{0, {5, 1}, {}}, {0, {99, 2}, kMove}, {1, {}, kMove}});
    ChangePrograms(holes, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 1; });
    // The 5 in the root's list takes up no band, so program 1 still starts at y 10. The 99 in
    // program 1's column does hold a slot: it moves program 2 down to y 50, and the vertical
    // starts at that slot's middle, 25, though no tick leaves there.
    const std::vector<Drawn> expected{
        Row(1, 10, 10, RowStyle::Full), Line(70, 25, 76, 25),           Line(75, 25, 75, 66),
        Line(80, 65, 75, 65),           Row(2, 80, 50, RowStyle::Full),
    };
    EXPECT_EQ(Draw(holes), expected);
}
