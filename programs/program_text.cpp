// The .brawl text form: the names of parts and kinds, and the writer.
#include "programs/program_text.h"

#include "fighter/fighter.h"
#include "programs/program_codec.h"
#include "programs/program_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The index is the body part number, and the reader builds its word table from the same array
// through BodyPartName. Reordering the names would therefore change what existing texts mean.
constexpr std::array<std::string_view, kBodyParts> kPartNames{
    "trunk",      "neck",           "head",         "front-upper-arm", "front-forearm",
    "front-hand", "rear-upper-arm", "rear-forearm", "rear-hand",       "front-thigh",
    "front-shin", "front-foot",     "rear-thigh",   "rear-shin",       "rear-foot"};
constexpr std::array<std::string_view, kMoveKinds> kKindNames{"attack", "back",  "block", "up",
                                                              "down",   "reset", "if"};

// ---- writing -------------------------------------------------------------------------------

bool IsPartCell(const ProgramCell& c)
{
    return c.kind == MK_NONE && c.part >= 0 && c.part < kBodyParts && c.reserved == 0;
}

bool IsKindCell(const ProgramCell& c)
{
    // MK_IF lies outside this range, so a condition that is itself an IF falls back to raw cells;
    // the reader refuses "if head if".
    return c.part == -1 && c.kind >= MK_ATTACK && c.kind <= MK_RETURN && c.reserved == 0;
}

bool IsMarker(const ProgramCell& c)
{
    return c.part == -1 && c.kind == MK_IF && c.reserved == 0;
}

void AppendInt(std::string& out, int64_t value)
{
    // The longest int64_t takes 20 characters with its sign, so the conversion fits and its error
    // code needs no check.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

/// Whole elements as words, anything else cell by cell in the raw form.
void WriteCells(const CellList& cells, std::string& out)
{
    const size_t n = cells.size();
    for (size_t i = 0; i < n;) {
        if (i > 0)
            out += ", ";
        if (i + 2 < n && IsMarker(cells[i]) && IsPartCell(cells[i + 1]) &&
            IsKindCell(cells[i + 2])) {
            out += "if ";
            out += kPartNames[static_cast<size_t>(cells[i + 1].part)];
            out += ' ';
            out += kKindNames[static_cast<size_t>(cells[i + 2].kind)];
            i += 3;
        } else if (i + 1 < n && IsPartCell(cells[i]) && IsKindCell(cells[i + 1])) {
            out += kPartNames[static_cast<size_t>(cells[i].part)];
            out += ' ';
            out += kKindNames[static_cast<size_t>(cells[i + 1].kind)];
            i += 2;
        } else {
            out += "cell(";
            AppendInt(out, cells[i].part);
            out += ", ";
            AppendInt(out, cells[i].kind);
            if (cells[i].reserved != 0) {
                out += ", ";
                AppendInt(out, cells[i].reserved);
            }
            out += ')';
            ++i;
        }
    }
}

/// The programs in the order of their lines, with their depths, when the set is a tree as
/// the editor keeps it and shallow enough to indent; false when it must be written flat.
/// The cells may be anything but none: raw cells are written in either form.
bool TreeOrder(const CProgramSet& set, std::vector<int32_t>& order, std::vector<uint32_t>& depth)
{
    const std::vector<CProgram>& programs = set.Programs();
    const size_t n = programs.size();
    if (n < 2)
        return false;
    const CProgram& root = programs[0];
    if (!root.m_cells.empty() || root.m_nParent != 0 || root.m_descendants.empty())
        return false;
    // A child names its lister as parent and lists are strictly increasing, so a program is
    // listed at most once; the parent coming first makes every listed program reachable.
    std::vector<uint8_t> listed(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const CProgram& p = programs[i];
        if (i > 0 &&
            (p.m_cells.empty() || p.m_nParent < 0 || static_cast<size_t>(p.m_nParent) >= i))
            return false;
        int32_t previous = 0;
        for (const int32_t d : p.m_descendants) {
            if (d <= previous || static_cast<size_t>(d) >= n ||
                programs[static_cast<size_t>(d)].m_nParent != static_cast<int32_t>(i))
                return false;
            previous = d;
            listed[static_cast<size_t>(d)] = 1;
        }
        if (p.m_nShownPos != 0 &&
            (p.m_nShownPos < 0 || static_cast<size_t>(p.m_nShownPos) >= p.m_descendants.size()))
            return false;
    }
    if (std::find(listed.begin() + 1, listed.end(), uint8_t{0}) != listed.end())
        return false;

    order.clear();
    depth.clear();
    order.reserve(n - 1);
    depth.reserve(n - 1);
    std::vector<std::pair<int32_t, size_t>> stack{{0, 0}};  // program, next descendant
    while (!stack.empty()) {
        auto& [program, next] = stack.back();
        const EntryList& list = programs[static_cast<size_t>(program)].m_descendants;
        if (next == list.size()) {
            stack.pop_back();
            continue;
        }
        const int32_t child = list[next++];
        if (stack.size() > kProgramTextMaxIndentDepth)
            return false;
        order.push_back(child);
        depth.push_back(static_cast<uint32_t>(stack.size() - 1));
        stack.emplace_back(child, 0);
    }
    return true;
}

/// A text piece goes on once it holds this much: pieces end at line ends.
constexpr size_t kPieceBytes = size_t{1} << 20;

/// Where the writer's text goes: all of it into one string, or pieces handed on as they fill.
struct TextOut {
    std::string text;
    const std::function<void(std::string_view)>* put = nullptr;

    /// At each line's end: a full piece goes on.
    void LineDone()
    {
        if (put && text.size() >= kPieceBytes) {
            (*put)(text);
            text.clear();
        }
    }
    void Finish()
    {
        if (put && !text.empty())
            (*put)(text);
        text = {};
    }
};

void WriteTree(const CProgramSet& set, const std::vector<int32_t>& order,
               const std::vector<uint32_t>& depth, TextOut& to)
{
    std::string& out = to.text;
    bool numbered = false;
    for (size_t k = 0; k < order.size(); ++k)
        numbered = numbered || order[k] != static_cast<int32_t>(k + 1);

    out += "# Brawlino program set\n";
    for (size_t k = 0; k < order.size(); ++k) {
        const CProgram& p = set.Programs()[static_cast<size_t>(order[k])];
        out.append(2 * size_t{depth[k]}, ' ');
        if (numbered) {
            AppendInt(out, order[k]);
            out += ": ";
        }
        const CProgram& parent = set.Programs()[static_cast<size_t>(p.m_nParent)];
        if (parent.m_nShownPos > 0 &&
            parent.m_descendants[static_cast<size_t>(parent.m_nShownPos)] == order[k])
            out += "* ";
        WriteCells(p.m_cells, out);
        out += '\n';
        to.LineDone();
    }
}

void WriteFlat(const CProgramSet& set, TextOut& to)
{
    std::string& out = to.text;
    out += "# Brawlino program set, program by program: it is not a tree the editor makes\n";
    out += "flat\n";
    for (size_t i = 0; i < set.Programs().size(); ++i) {
        const CProgram& p = set.Programs()[i];
        AppendInt(out, static_cast<int64_t>(i));
        out += ':';
        if (p.m_nParent != 0) {
            out += " parent=";
            AppendInt(out, p.m_nParent);
        }
        if (p.m_nShownPos != 0) {
            out += " shown=";
            AppendInt(out, p.m_nShownPos);
        }
        if (!p.m_descendants.empty()) {
            out += " descendants=[";
            for (size_t j = 0; j < p.m_descendants.size(); ++j) {
                if (j > 0)
                    out += ", ";
                AppendInt(out, p.m_descendants[j]);
            }
            out += ']';
        }
        if (!p.m_cells.empty()) {
            out += ' ';
            WriteCells(p.m_cells, out);
        }
        out += '\n';
        to.LineDone();
    }
}

/// The one writer: the whole text into `to`, false when the set does not fit a program file.
bool Write(const CProgramSet& set, TextOut& to)
{
    if (!FitsProgramFile(set))
        return false;
    std::vector<int32_t> order;
    std::vector<uint32_t> depth;
    if (TreeOrder(set, order, depth))
        WriteTree(set, order, depth, to);
    else
        WriteFlat(set, to);
    return true;
}

}  // namespace

std::string_view BodyPartName(int32_t part)
{
    return part >= 0 && part < kBodyParts ? kPartNames[static_cast<size_t>(part)]
                                          : std::string_view();
}

std::string_view MoveKindName(int32_t kind)
{
    return kind >= 0 && kind < kMoveKinds ? kKindNames[static_cast<size_t>(kind)]
                                          : std::string_view();
}

std::optional<std::string> WriteProgramText(const CProgramSet& set)
{
    if (!FitsProgramFile(set))
        return std::nullopt;
    size_t cells = 0;
    for (const CProgram& p : set.Programs())
        cells += p.m_cells.size();
    TextOut out;
    out.text.reserve(64 + 12 * set.Programs().size() + 9 * cells);
    Write(set, out);
    return std::move(out.text);
}

bool WriteProgramText(const CProgramSet& set, const std::function<void(std::string_view)>& put)
{
    TextOut out;
    out.put = &put;
    if (!Write(set, out))
        return false;
    out.Finish();
    return true;
}

std::string DescribeProgramTextReport(const std::string& fileName, const ProgramTextReport& report)
{
    if (report.ok)
        return {};
    return fileName + ":" + std::to_string(report.line) + ":" + std::to_string(report.column) +
           ": " + report.message;
}
