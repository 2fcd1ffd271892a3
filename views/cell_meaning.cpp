/*
 * Turns one cell of a program into a translated phrase. OfCell walks the list from its first cell
 * to find the element that holds the wanted one, checks that the element has the expected form and
 * words it as a whole, or else names just the one cell. Describe puts the program's number and the
 * cell's position in front. The string tables are indexed directly by part and kind, so their
 * order is tied to those codes.
 */
#include "views/cell_meaning.h"

#include "fighter/move_kind.h"

#include <QCoreApplication>

#include <array>

namespace {

// The names under the arena ("Picked:") and in the tooltips, in the panel's words.
constexpr std::array<const char*, 15> kPartNames{QT_TRANSLATE_NOOP("CGamePanel", "trunk"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "neck"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "head"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front upper arm"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front forearm"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front hand"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear upper arm"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear forearm"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear hand"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front thigh"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front shin"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "front foot"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear thigh"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear shin"),
                                                 QT_TRANSLATE_NOOP("CGamePanel", "rear foot")};

constexpr std::array<const char*, 7> kKindNames{
    QT_TRANSLATE_NOOP("CellMeaning", "attack"), QT_TRANSLATE_NOOP("CellMeaning", "back"),
    QT_TRANSLATE_NOOP("CellMeaning", "block"),  QT_TRANSLATE_NOOP("CellMeaning", "up"),
    QT_TRANSLATE_NOOP("CellMeaning", "down"),   QT_TRANSLATE_NOOP("CellMeaning", "return"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF")};

// The posture an IF tests: the one a move of that kind leaves.
constexpr std::array<const char*, 6> kStates{
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is attacking"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is drawn back"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is blocking"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is up"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is down"),
    QT_TRANSLATE_NOOP("CellMeaning", "IF the opponent's %1 is in its original state")};

// The context must be the one the strings are marked with; under another, the lookup finds nothing
// and the English text comes back.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CellMeaning", text);
}

bool IsPart(const ProgramCell& c)
{
    return c.kind == MK_NONE && c.part >= 0 && c.part < static_cast<int32_t>(kPartNames.size());
}

// The range stops short of MK_IF because the kind goes on to index kStates, which has six entries
// and none for IF.
bool IsMoveKind(const ProgramCell& c)
{
    return c.part == -1 && c.kind >= MK_ATTACK && c.kind <= MK_RETURN;
}

QString OneCell(const ProgramCell& c)
{
    return c.kind == MK_NONE ? cell_meaning::PartName(c.part) : cell_meaning::KindName(c.kind);
}

}  // namespace

namespace cell_meaning {

QString PartName(int32_t part)
{
    if (part < 0 || part >= static_cast<int32_t>(kPartNames.size()))
        return {};
    // The part names are marked under the panel's context, so Tr with its own context would not
    // find them.
    return QCoreApplication::translate("CGamePanel", kPartNames[static_cast<size_t>(part)]);
}

QString KindName(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(kKindNames.size()))
        return {};
    return Tr(kKindNames[static_cast<size_t>(kind)]);
}

QString OfCell(const CellList& cells, int32_t cell)
{
    const auto n = static_cast<int32_t>(cells.size());
    // This also turns away an empty list, so the walk below can read the cell at `start` at once.
    if (cell < 0 || cell >= n)
        return {};
    // Elements lie back to back: an IF takes three cells, a move two.
    int32_t start = 0;
    // The second test stops at the last element even if it is cut short, which keeps `start`
    // inside the list. With IF, part, state, part, kind and cell 4, the IF spans 0 to 2, so
    // `start` moves to 3; that move spans 3 and 4 and the walk ends there.
    while (true) {
        const int32_t length = cells[static_cast<size_t>(start)].kind == MK_IF ? 3 : 2;
        if (cell < start + length || start + length >= n)
            break;
        start += length;
    }
    // Null past the end stands for the missing cells of an element cut short, such as an IF in the
    // last cell.
    const auto at = [&](int32_t i) -> const ProgramCell* {
        return i < n ? &cells[static_cast<size_t>(i)] : nullptr;
    };
    const ProgramCell* first = at(start);
    if (first->kind == MK_IF) {
        const ProgramCell* part = at(start + 1);
        const ProgramCell* state = at(start + 2);
        if (part != nullptr && state != nullptr && IsPart(*part) && IsMoveKind(*state))
            return Tr(kStates[static_cast<size_t>(state->kind)]).arg(PartName(part->part));
    } else if (const ProgramCell* kind = at(start + 1);
               kind != nullptr && IsPart(*first) && IsMoveKind(*kind)) {
        return QStringLiteral("%1 \u2014 %2").arg(PartName(first->part), KindName(kind->kind));
    }
    // A damaged element names the cell asked for, not the element's first one.
    return OneCell(cells[static_cast<size_t>(cell)]);
}

QString Describe(int32_t program, const CellList& cells, int32_t cell)
{
    // The cell's own text is filled in last, so nothing in it can be taken for a place marker of
    // this phrase.
    return Tr(QT_TRANSLATE_NOOP("CellMeaning", "Program %1, cell %2: %3"))
        .arg(program)
        .arg(cell + 1)
        .arg(OfCell(cells, cell));
}

}  // namespace cell_meaning
