// Builds a program file from a readable outline, so that the bundled sample opponents can be
// reviewed and changed as text:
//
//   brawlino-make-sample OUTLINE PRG
//
// One program per line; two spaces of indentation per level make a line a descendant of the
// nearest line above it with one level less (no indentation: a top-level program). A line
// holds its elements in order: a move is a kind letter and a body part (A attack, B back,
// K block, U up, D down, R return to the original body state; "A0" walks forward, "A4"
// punches), an IF is "?" and the state the opponent's part must be in ("?K4": the
// opponent's front forearm blocks). "#" starts a comment.
#include "fighter/move_kind.h"
#include "programs/program_file.h"
#include "programs/program_set.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int32_t KindOf(char letter)
{
    switch (letter) {
    case 'A':
        return MK_ATTACK;
    case 'B':
        return MK_BACK;
    case 'K':
        return MK_BLOCK;
    case 'U':
        return MK_UP;
    case 'D':
        return MK_DOWN;
    case 'R':
        return MK_RETURN;
    default:
        return MK_NONE;
    }
}

/// Appends the cells of one element ("A4", "?K4"); false when it is not one.
bool AddElement(const std::string& token, std::vector<ProgramCell>& cells)
{
    const bool condition = !token.empty() && token[0] == '?';
    const std::string move = condition ? token.substr(1) : token;
    if (move.size() < 2)
        return false;
    const int32_t kind = KindOf(move[0]);
    int32_t part = -1;
    try {
        size_t used = 0;
        part = std::stoi(move.substr(1), &used);
        if (used != move.size() - 1)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (kind == MK_NONE || part < 0 || part > 14)
        return false;
    if (condition)
        cells.push_back({-1, MK_IF, 0});
    cells.push_back({part, -1, 0});
    cells.push_back({-1, kind, 0});
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: brawlino-make-sample OUTLINE PRG\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "brawlino-make-sample: cannot read %s\n", argv[1]);
        return 2;
    }
    CProgramSet set;
    set.m_programs.assign(1, CProgram{});  // the root alone
    std::vector<int32_t> open{0};          // the last program at each depth; [0] is the root
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        line = line.substr(0, line.find('#'));
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        const size_t depth = indent / 2 + 1;
        if (indent % 2 != 0 || depth > open.size()) {
            std::fprintf(stderr, "%s:%d: bad indentation\n", argv[1], lineNo);
            return 2;
        }
        CProgram program;
        program.m_nParent = open[depth - 1];
        std::istringstream tokens(line);
        for (std::string token; tokens >> token;) {
            if (!AddElement(token, program.m_cells)) {
                std::fprintf(stderr, "%s:%d: not an element: %s\n", argv[1], lineNo, token.c_str());
                return 2;
            }
        }
        const auto index = static_cast<int32_t>(set.m_programs.size());
        set.m_programs[static_cast<size_t>(program.m_nParent)].m_descendants.push_back(index);
        set.m_programs.push_back(std::move(program));
        open.resize(depth);
        open.push_back(index);
    }
    const SaveReport report = SaveProgramFile(set, argv[2]);
    if (!report.ok()) {
        std::fprintf(stderr, "brawlino-make-sample: %s: %s\n", argv[2],
                     DescribeSaveReport(report).c_str());
        return 1;
    }
    return 0;
}
