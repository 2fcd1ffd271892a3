// Program text: what the writer writes, what the reader takes and what it refuses (with
// where and why), the limits, and binary -> text -> binary on samples and on thousands of
// random sets, whole and damaged.
#include "program_builders.h"
#include "programs/program_file.h"
#include "programs/program_set.h"
#include "programs/program_text.h"
#include "programs/program_text_lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace test;
namespace fs = std::filesystem;

namespace {

/// Reads a text that must read.
CProgramSet Read(const std::string& text, bool* raw = nullptr)
{
    // A refused text is reported through EXPECT rather than ASSERT, so the set is still returned
    // and the caller goes on with its own checks. The text is printed with the failure because
    // many callers pass random texts that appear nowhere else.
    CProgramSet set;
    const ProgramTextReport report = ReadProgramText(text, set);
    EXPECT_TRUE(report.ok) << report.line << ":" << report.column << ": " << report.message << "\n"
                           << text;
    if (raw != nullptr)
        *raw = report.raw;
    return set;
}

std::string Write(const CProgramSet& set)
{
    // A set the writer refuses gives an empty string here after the failed expectation, so the
    // caller's comparison fails too instead of the test stopping on an empty optional.
    const std::optional<std::string> text = WriteProgramText(set);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

/// The bytes Save writes for the set after it went through text.
std::vector<uint8_t> ThroughText(const CProgramSet& set)
{
    // The result is a plain vector, while callers compare it with the optional that
    // EncodeProgramSet returns. An optional without a value equals no vector, so a set that cannot
    // be encoded fails the comparison even though this falls back to empty bytes.
    return EncodeProgramSet(Read(Write(set))).value_or(std::vector<uint8_t>{});
}

TEST(ProgramText, DefaultSetIsNumberedBecauseItsNumbersAreNotTheLineOrder)
{
    // Without numbers the reader counts programs in line order, so the second line would become
    // program 2, while in the default set it is program 4, the first descendant of program 1. The
    // numbers keep the set the same when it is read back.
    const std::string text = Write(CProgramSet());
    EXPECT_EQ(text, "# Brawlino program set\n"
                    "1: trunk attack\n"
                    "  4: trunk attack\n"
                    "  5: trunk attack\n"
                    "2: trunk attack\n"
                    "  6: trunk attack\n"
                    "  7: trunk attack\n"
                    "3: trunk attack\n"
                    "  8: trunk attack\n");
    EXPECT_EQ(Read(text).Programs(), CProgramSet().Programs());
}

TEST(ProgramText, ShownDescendantRawCellsAndReservedBytesAreWritten)
{
    // Each entry gives a parent, the descendants and the cells. Lines come out in the order 1, 2,
    // 3 here, so the expected text carries no numbers. The lone IF cell that ends program 3 has no
    // condition after it and can only be written as a raw cell.
    CProgramSet set = MakeSet({{0, {1, 3}, {}},
                               {0, {2}, Join({Move(3, MK_UP), If(2, MK_BLOCK)})},
                               {1, {}, {{5, 5, 0}, {0, -1, 0}, {-1, 0, 7}}},
                               {0, {}, Join({Move(14, MK_RETURN), {{-1, MK_IF, 0}}})}});
    // The shown position counts from 0 within the descendants list, so 1 picks the second entry of
    // the root's {1, 3}, and the '*' lands on program 3's line.
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[0].m_nShownPos = 1; });
    const std::string text = Write(set);
    // A raw cell shows its reserved byte only when it is not zero: {5, 5, 0} becomes cell(5, 5),
    // while {-1, 0, 7} becomes cell(-1, 0, 7).
    EXPECT_EQ(text, "# Brawlino program set\n"
                    "front-upper-arm up, if head block\n"
                    "  cell(5, 5), cell(0, -1), cell(-1, 0, 7)\n"
                    "* rear-foot reset, cell(-1, 6)\n");
    bool raw = false;
    EXPECT_EQ(Read(text, &raw).Programs(), set.Programs());
    EXPECT_TRUE(raw);
}

/// Sets that no indented tree can show: written program by program, read back the same.
TEST(ProgramText, SetsThatAreNoTreeAreWrittenFlat)
{
    const Cells move = Move(0, MK_ATTACK);
    CProgramSet chain = MakeSet({{0, {1}, {}}});
    ChangePrograms(chain, [&](std::vector<CProgram>& programs) {
        // Builds a chain one program longer than the indentation limit. The set starts with the
        // root alone, so the program added in round i gets index i. The root already lists program
        // 1, and each later round makes the program before it list the new one: round 2 sets
        // program 1's descendants to {2}.
        for (int32_t i = 1; i <= static_cast<int32_t>(kProgramTextMaxIndentDepth) + 1; ++i) {
            programs.push_back(programs[0]);
            programs.back().m_nParent = i - 1;
            programs.back().m_cells = move;
            programs.back().m_descendants.clear();
            if (i > 1)
                programs[static_cast<size_t>(i - 1)].m_descendants = {i};
        }
    });
    // The tree form marks the shown descendant with '*' on that descendant's line. A program
    // without descendants has no such line, so a shown position of 2 on it would be lost outside
    // the flat form.
    CProgramSet leafShown = WithCells(move);
    ChangePrograms(leafShown,
                   [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 2; });
    const struct {
        const char* what;
        CProgramSet set;
    } cases[] = {
        {"no programs", MakeSet({})},
        {"the root alone", MakeSet({{0, {}, {}}})},
        {"a cycle", MakeSet({{0, {1, 3}, {}}, {2, {2}, move}, {1, {1}, move}, {0, {}, move}})},
        {"the root with cells", MakeSet({{0, {1}, move}, {0, {}, move}})},
        {"a program without cells", MakeSet({{0, {1}, {}}, {0, {}, {}}})},
        {"descendants out of order", MakeSet({{0, {2, 1}, {}}, {0, {}, move}, {0, {}, move}})},
        {"a parent after its program", MakeSet({{0, {2}, {}}, {2, {}, move}, {0, {1}, move}})},
        {"a shown position on a leaf", leafShown},
        {"a chain too deep to indent", chain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Write(c.set);
        // The heading comment comes before the word, so looking for it with a newline on both
        // sides finds a line of its own and not the word inside the heading.
        EXPECT_NE(text.find("\nflat\n"), std::string::npos) << text;
        bool raw = false;
        EXPECT_EQ(Read(text, &raw).Programs(), c.set.Programs()) << text;
        // The flat form counts as raw by itself: the root alone has no cells at all, and its text
        // must still set the flag.
        EXPECT_TRUE(raw);
    }
    // Index 2 is the cycle, so the order of the cases above matters. Programs 1 and 2 name each
    // other as parent while the root also lists program 1. Parent 0 is left out of the text, which
    // is why program 3's line shows no parent.
    EXPECT_EQ(Write(cases[2].set),
              "# Brawlino program set, program by program: it is not a tree the editor makes\n"
              "flat\n"
              "0: descendants=[1, 3]\n"
              "1: parent=2 descendants=[2] trunk attack\n"
              "2: parent=1 descendants=[1] trunk attack\n"
              "3: trunk attack\n");
}

// Written in pieces, tree or flat, the text is the whole text's bytes, cut at line ends; a set
// that does not fit hands nothing.
TEST(ProgramText, PiecesMakeTheWholeTextCutAtLineEnds)
{
    // 30,000 moves make 60,000 cells, which stays under the limit of 65,535 cells for a program.
    // The kinds run from 0 to 5, so the IF kind, 6, does not turn up among the plain moves.
    Cells cells;
    for (int i = 0; i < 30'000; ++i) {
        const Cells move = Move(i % 15, i % 6);
        cells.insert(cells.end(), move.begin(), move.end());
    }
    CProgramSet tree = MakeSet({{0, {1, 2, 3, 4, 5, 6}, {}}});
    CProgramSet flat = tree;
    // The root lists programs 1 to 6 before they exist; the six added here take exactly those
    // indexes. The flat set gets the same programs, so the two texts differ in form and not in
    // their moves.
    ChangePrograms(tree, [&](std::vector<CProgram>& programs) {
        for (int i = 0; i < 6; ++i)
            programs.push_back({cells, {}, 0, 0});
    });
    ChangePrograms(flat, [&](std::vector<CProgram>& programs) {
        programs[0].m_cells = Move(1, MK_BLOCK);  // a root with cells: no tree
        for (int i = 0; i < 6; ++i)
            programs.push_back({cells, {}, 0, 0});
    });
    for (const CProgramSet* set : {&tree, &flat}) {
        const std::string whole = Write(*set);
        // Guards the check on the number of pieces below: only a text well beyond one piece can
        // show that the writer cuts it, and this one has to exceed 2 MiB.
        ASSERT_GT(whole.size(), size_t{2} << 20);
        std::string joined;
        size_t pieces = 0;
        ASSERT_TRUE(WriteProgramText(*set, [&](std::string_view piece) {
            // Calling back() needs at least one character, so the test also counts on the writer
            // handing over no empty piece.
            EXPECT_EQ(piece.back(), '\n');
            // The view is copied into the joined text inside the call, so nothing here depends on
            // the piece's memory once the callback returns.
            joined += piece;
            ++pieces;
        }));
        EXPECT_GT(pieces, 1u);
        EXPECT_EQ(joined, whole);
    }
    // 65,536 programs are one more than a program file can hold. The callback fails the test if it
    // is called at all, so the writer must find this out before it hands over the first piece, not
    // halfway through.
    CProgramSet tooMany;
    tooMany.Assign(std::vector<CProgram>(65'536));
    EXPECT_FALSE(WriteProgramText(tooMany, [](std::string_view) { ADD_FAILURE(); }));
}

TEST(ProgramText, ReaderTakesWhatAPersonWrites)
{
    CProgramSet expected =
        MakeSet({{0, {1, 4}, {}},
                 {0, {2, 3}, Join({Move(0, MK_ATTACK), If(2, MK_BLOCK), Move(1, MK_RETURN)})},
                 {1, {}, Move(3, MK_UP)},
                 {1, {}, Move(14, MK_DOWN)},
                 {0, {}, Move(9, MK_BACK)}});
    // Position 1 in program 1's descendants {2, 3} is program 3, the line "rear-foot down", which
    // carries the '*' in each text below.
    ChangePrograms(expected, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 1; });
    const std::string texts[] = {
        // as written
        "trunk attack, if head block, neck reset\n  front-upper-arm up\n  * rear-foot "
        "down\nfront-thigh back\n",
        // any indentation, tabs, trailing blanks, comments, blank lines, letter case, no commas
        "# mine\n\nTRUNK Attack If Head BLOCK neck reset   # opens\n\tfront-upper-arm up\t \n\n"
        "\t*rear-foot down\nFront-Thigh back\n",
        "trunk attack,if head block,neck reset\n        front-upper-arm up\n        * rear-foot "
        "down\n"
        "front-thigh back",
        // Windows line ends and a byte order mark
        "\xEF\xBB\xBFtrunk attack, if head block, neck reset\r\n  front-upper-arm up\r\n"
        "  * rear-foot down\r\nfront-thigh back\r\n",
        // the first program indented: that is the top level
        "    trunk attack, if head block, neck reset\n      front-upper-arm up\n      * rear-foot "
        "down\n"
        "    front-thigh back\n",
        // numbered in line order
        "1: trunk attack, if head block, neck reset\n  2: front-upper-arm up\n  3: * rear-foot "
        "down\n"
        "4: front-thigh back\n",
    };
    for (const std::string& text : texts) {
        // Starts as the opposite of what is expected, so the check after the reading shows that
        // the report really said false.
        bool raw = true;
        EXPECT_EQ(Read(text, &raw).Programs(), expected.Programs()) << text;
        EXPECT_FALSE(raw);
    }
}

TEST(ProgramText, NumbersGiveTheOrderOfPrograms)
{
    // Program 3's line comes after program 4's, as programs added later come in the editor.
    const CProgramSet set =
        Read("1: trunk attack\n  2: neck up\n    4: head down\n  3: rear-foot back\n");
    // ASSERT rather than EXPECT, because the lines below index programs 1 to 4. Five is the root
    // plus four lines. Without numbers, "head down" on the third line would be program 3 and
    // "rear-foot back" program 4; the numbers swap them.
    ASSERT_EQ(set.Programs().size(), 5u);
    EXPECT_EQ(set.Programs()[1].m_descendants, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(set.Programs()[2].m_descendants, (std::vector<int32_t>{4}));
    EXPECT_EQ(set.Programs()[3].m_cells, Move(14, MK_BACK));
    EXPECT_EQ(set.Programs()[4].m_nParent, 2);
}

TEST(ProgramText, MistakesGiveOneMessageWithItsPlace)
{
    const struct {
        const char* what;
        const char* text;
        uint32_t line;
        // Columns count bytes. Something missing is placed where it should have started: "trunk"
        // alone is refused at column 6, just past the word, not at the word itself.
        uint32_t column;
        // Only a piece of the message is looked for, so the rest of its wording can change without
        // touching this table.
        const char* message;
    } cases[] = {
        {"empty file", "", 1, 1, "no programs"},
        {"only comments", "# nothing yet\n\n", 3, 1, "no programs"},
        {"binary file", "\xAD\x09\x00", 1, 1, "binary program file"},
        {"not UTF-8", "trunk attack # caf\xE9\n", 1, 19, "not UTF-8"},
        {"unknown part", "trunk attack\n  frnt-thigh up\n", 2, 3, "did you mean 'front-thigh'?"},
        {"piece of a part", "arm up\n", 1, 1, "did you mean 'front-upper-arm'?"},
        {"part in words", "front upper arm up\n", 1, 1, "write 'front-upper-arm'"},
        {"unknown kind", "trunk atack\n", 1, 7, "did you mean 'attack'?"},
        {"kind first", "attack trunk\n", 1, 1, "body part before the kind 'attack'"},
        {"part without kind", "trunk\n", 1, 6, "expected a kind after 'trunk'"},
        {"two parts", "trunk neck up\n", 1, 7, "found the body part 'neck'"},
        {"IF without a condition", "trunk attack, if\n", 1, 17, "IF without a condition"},
        {"IF without a state", "if head\n", 1, 8,
         "IF without a condition: expected a kind after 'if head'"},
        {"IF on a kind", "if block head\n", 1, 4, "expected a body part after 'if'"},
        {"IF testing IF", "if head if\n", 1, 9, "cannot test for 'if'"},
        {"stray word", "trunk attack hello\n", 1, 14, "found 'hello'"},
        {"stray number", "trunk attack 5\n", 1, 14, "found the number 5"},
        {"stray sign", "trunk attack; neck up\n", 1, 13, "found ';'"},
        {"comma at the end", "trunk attack,\n", 1, 14, "expected a move after ','"},
        {"stray character", "trunk attack \xC3\xA9\n", 1, 14, "unexpected character"},
        {"control character", "trunk\x01 attack\n", 1, 6, "control character"},
        {"line without moves", "trunk attack\n  *\n", 2, 4, "expected the program's moves"},
        {"indent between levels", "trunk attack\n    neck up\n  head down\n", 3, 3,
         "does not line up"},
        {"less than the first", "  trunk attack\nneck up\n", 2, 1, "indented less than the first"},
        {"tabs against spaces", "trunk attack\n\tneck up\n    head down\n", 3, 5,
         "mixes tabs and spaces"},
        {"two shown", "trunk attack\n  * neck up\n  * head up\n", 3, 3, "a second '*'"},
        {"number on some lines", "1: trunk attack\n  neck up\n", 2, 3, "expected a program number"},
        {"number on later lines", "trunk attack\n  2: neck up\n", 2, 3,
         "number every line or none"},
        {"number twice", "1: trunk attack\n  1: neck up\n", 2, 3, "numbered already on line 1"},
        {"number gap", "1: trunk attack\n  3: neck up\n", 2, 3, "number them 1 to 2"},
        {"number below parent", "2: trunk attack\n  1: neck up\n", 2, 3, "must be higher"},
        {"numbers out of order", "1: trunk attack\n  3: neck up\n  2: head up\n", 3, 3,
         "must be higher"},
        {"number zero", "0: trunk attack\n", 1, 1, "runs from 1 to 65534"},
        {"number without colon", "1 trunk attack\n", 1, 3, "expected ':'"},
        {"flat later", "trunk attack\nflat\n", 2, 1, "'flat' can only be the first line"},
        {"attribute in a tree", "parent=0 trunk attack\n", 1, 1, "belongs to the flat form"},
        {"raw cell unclosed", "cell(1, 2\n", 1, 10, "expected ')'"},
        {"raw cell one value", "cell(1)\n", 1, 7, "expected ','"},
        {"raw cell too large", "cell(1, 2147483648)\n", 1, 9, "a cell value runs from"},
        {"reserved too large", "cell(1, 2, 256)\n", 1, 12, "a reserved byte runs from 0 to 255"},
        {"flat out of order", "flat\n0:\n2:\n", 3, 1, "expected program 1"},
        {"flat attribute twice", "flat\n0: shown=1 shown=2\n", 2, 12, "given twice"},
        {"flat attribute after cells", "flat\n0: trunk up parent=1\n", 2, 13,
         "right after the program number"},
        {"flat list unclosed", "flat\n0: descendants=[1, 2\n", 2, 21, "expected ',' or ']'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgramSet set;
        // The set is edited first so that it is no longer a fresh one. A reader that cleared its
        // output before refusing the text would then be caught by the comparison with the copy
        // below.
        set.AddDescendant(1, MK_BLOCK, 4);
        const CProgramSet before = set;
        // The text is passed as a C string and ends at its first zero byte. The reader therefore
        // sees only two bytes of the "binary file" case, 0xAD and 0x09, and must still recognize
        // it.
        const ProgramTextReport report = ReadProgramText(c.text, set);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.column, c.column);
        EXPECT_NE(report.message.find(c.message), std::string::npos) << report.message;
        EXPECT_EQ(set, before);
        EXPECT_EQ(DescribeProgramTextReport("x.brawl", report),
                  "x.brawl:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " +
                      report.message);
    }
}

/// The writer's lines are read by a quicker path than other lines; a line deep in a text
/// reads, or is refused, as it would be on its own.
std::string AmongOthers(const std::string& line)
{
    // Puts the line third in a numbered text of seven programs, where number 3 is the one left
    // free and the parent is program 1. A line meant to read has to carry that number and an
    // indentation of two columns; a line with another number or indentation is refused for that.
    return "1: trunk attack, if head block\n  2: neck up\n" + line +
           "\n  4: front-upper-arm block\n5: rear-foot down\n6: head back\n7: head back\n" +
           "# the quicker path reads a line only with as much text again after it\n";
}

TEST(ProgramText, ALineAmongOthersReadsAsWritten)
{
    // The reference is a line spaced as the writer spaces it. The variants below change only
    // blanks, letter case, commas, leading zeros, a comment or a CR, so each has to give the same
    // programs.
    const CProgramSet expected = Read(AmongOthers("  3: * rear-foot down, if neck attack"));
    ASSERT_EQ(expected.Programs().size(), 8u);
    // Program 1's descendants are 2, 3 and 4, so the '*' on program 3 gives position 1, counted
    // from 0.
    EXPECT_EQ(expected.Programs()[1].m_nShownPos, 1);
    const char* lines[] = {
        "  3:* rear-foot down,if neck attack",
        "  3 : *rear-foot down , if neck attack   ",
        "  3:\t*\tREAR-FOOT\tDown\tIF Neck attack",
        "  3: * rear-foot down if neck attack # no comma",
        "  3: * rear-foot down, if neck attack\r",
        "  00003: * rear-foot down, if   neck    attack",
        "  0000003: * rear-foot down, if neck attack",
        "  3: * rear-foot down,                       if neck attack",
        "  3: * rear-foot                             down, if neck attack",
    };
    for (const char* line : lines)
        EXPECT_EQ(Read(AmongOthers(line)).Programs(), expected.Programs()) << line;

    // Deep indentation, long names, elements with and without commas.
    std::string text = "trunk attack\n";
    // Each line is indented one space more than the last and so becomes the only descendant of the
    // line before. The remainder of the depth by 4 decides how many elements follow the first
    // move, in turn an IF after a comma and a move without one.
    for (size_t depth = 1; depth < 40; ++depth) {
        text += std::string(depth, ' ') + "front-upper-arm block";
        for (size_t k = 0; k < depth % 4; ++k)
            text += k % 2 == 0 ? ", if rear-upper-arm reset" : " rear-forearm block";
        text += '\n';
    }
    const CProgramSet deep = Read(text + "neck up\n");
    // The root, the first line, 39 indented lines and the closing "neck up" make 42. That last
    // line goes back to the top level from 39 levels down in one step.
    ASSERT_EQ(deep.Programs().size(), 42u);
    // The line at depth d is program d + 1, so program 39 is at depth 38. 38 % 4 is 2, which adds
    // one IF and one move to the first move.
    EXPECT_EQ(deep.Programs()[39].m_cells,
              Join({Move(3, MK_BLOCK), If(6, MK_RETURN), Move(7, MK_BLOCK)}));  // depth 38
    EXPECT_EQ(deep.Programs()[39].m_nParent, 38);
}

TEST(ProgramText, ALineReadsAsOnItsOwnWhereverItsStepsCutIt)
{
    // The quicker path takes a line's words in steps of 64 bytes, and never the first line
    // of a text. Each ending, moved across the steps by the words and spaces before it,
    // reads or is refused as it is when it is the first line.
    const char* endings[] = {
        "rear-foot down, if neck attack",
        "rear-foot down , if neck attack, head up",
        "rear-foot down,, neck up",
        "rear-foot down , , neck up",
        "rear-foot down, neck up,",
        "rear-foot down, neck up , # a comma at the end",
        "rear-foot down neck, up",
        "if, neck up",
        "if if neck up",
        "front-upper-arm-x up",
        "front-upper-arms up",
        "rear-foot down\tneck up",
        "rear-foot down\rneck up",
        "rear-foot down, neck up\r",
        "rear-foot down # a comment, with commas,,",
        "rear-foot down \xC3\xA9",
    };
    // Puts more than one 64-byte step of text behind the line, as the quicker path needs text
    // after a line before it will read it. Being a comment, it adds no program.
    const std::string after = "\n# " + std::string(100, '-') + "\n";
    for (const char* ending : endings) {
        for (size_t words = 0; words < 6; ++words) {
            // Each group of words above is 12 bytes long, so 0 to 5 groups followed by 1 to 12
            // spaces put the ending at every offset from 1 to 72 without a gap. Each ending thus
            // starts on either side of a 64-byte boundary and is cut by it at different places.
            for (size_t spaces = 1; spaces <= 12; ++spaces) {
                std::string line;
                for (size_t w = 0; w < words; ++w)
                    line += w % 2 == 0 ? "head block, " : "if trunk up ";
                line += std::string(spaces, ' ') + ending;
                SCOPED_TRACE(line);
                CProgramSet alone;
                CProgramSet among;
                const ProgramTextReport first = ReadProgramText(line + after, alone);
                const ProgramTextReport second =
                    ReadProgramText("trunk attack\n  " + line + after, among);
                ASSERT_EQ(second.ok, first.ok) << second.message;
                if (first.ok) {
                    // The line is program 1 when it stands alone and program 2 when "trunk attack"
                    // comes before it.
                    EXPECT_EQ(among.Programs()[2].m_cells, alone.Programs()[1].m_cells);
                } else {
                    // The second text has one line more in front and two spaces before the line
                    // itself, so the same mistake moves down by one line and right by two columns.
                    // The message must not change at all.
                    EXPECT_EQ(second.line, first.line + 1);
                    EXPECT_EQ(second.column, first.column + 2);
                    EXPECT_EQ(second.message, first.message);
                }
            }
        }
    }
}

TEST(ProgramText, ABadByteIsToldBeforeAnyMistakeWhereverItLies)
{
    // Lines the quicker path reads, with one that does not read and a byte that is not UTF-8
    // placed before, on or after it: the byte is told, at its place, whatever came first.
    const char* bad[] = {
        "  head up # caf\xE9",  // in a comment after moves
        "  head up\r # \xC3",   // cut short, after a CR
        "  # \xED\xA0\x80",     // a surrogate, on a line of its own
        "  head \xE9up",        // inside a line's words
    };
    for (const char* badLine : bad) {
        for (size_t at = 2; at < 12; at += 3) {
            for (const size_t mistake : {size_t{0}, size_t{1}, size_t{6}, size_t{10}}) {
                std::string text = "trunk attack\n";
                uint32_t badLineNumber = 0;
                for (size_t line = 2; line < 14; ++line) {
                    if (line == at) {
                        text += badLine;
                        badLineNumber = static_cast<uint32_t>(line);
                    } else {
                        text += line == mistake ? "  neck atack" : "  neck up, if head block";
                    }
                    text += '\n';
                }
                text += "# " + std::string(40, '-') + "\n";
                SCOPED_TRACE(testing::Message()
                             << badLine << " on line " << at << ", mistake " << mistake);
                // Starts from a set with a known program, so the last check can show that the
                // refused text replaced nothing.
                CProgramSet set = Read("trunk up\n");
                const CProgramSet before = set;
                const ProgramTextReport report = ReadProgramText(text, set);
                EXPECT_FALSE(report.ok);
                EXPECT_FALSE(report.raw);
                EXPECT_EQ(report.line, badLineNumber);
                const std::string_view line(badLine);
                // The column is found from the line itself: everything before the bad sequence is
                // ASCII, so the first byte with its high bit set begins it. For the surrogate line
                // that byte has index 4, which gives column 5.
                const size_t column =
                    std::find_if(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; }) -
                    line.begin() + 1;
                EXPECT_EQ(report.column, column);
                EXPECT_EQ(report.message.substr(0, 9), "not UTF-8") << report.message;
                EXPECT_EQ(set.Programs(), before.Programs());
            }
        }
    }
}

TEST(ProgramText, TextsOfEverySizeRead)
{
    // Sizes around the steps in which the bytes are checked and the lines read, with and
    // without a newline at the end (the sanitizer builds catch a byte read past the text).
    for (size_t size = 8; size <= 200; ++size) {
        for (const bool newline : {false, true}) {
            std::string text = "neck up";
            text += std::string(size - text.size() - (newline ? 1 : 0), ' ');
            if (newline)
                text += '\n';
            ASSERT_EQ(text.size(), size);
            EXPECT_EQ(Read(text).Programs().size(), 2u) << size;
            // The same text again as a second line, where the quicker path may take it. Neither
            // line is indented, so both are programs at the top level, and with the root they make
            // three.
            EXPECT_EQ(Read("trunk attack\n" + text).Programs().size(), 3u) << size;
        }
    }
}

TEST(ProgramText, ALineAmongOthersIsRefusedAsOnItsOwn)
{
    const struct {
        const char* line;
        // The column within the line as written here. For a missing element it is where the next
        // thing begins, blanks skipped: "  3: neck up," is refused at 14, just past its end, but
        // with " # more" added at 15, where the comment starts.
        uint32_t column;
        const char* message;
    } cases[] = {
        {"  3: neck up,,", 14, "expected a body part or 'if', found ','"},
        {"  3: neck up,", 14, "expected a move after ','"},
        {"  3: neck up, # more", 15, "expected a move after ','"},
        {"  3: neck, up", 10, "expected a kind after 'neck'"},
        {"  3: neck up head", 18, "expected a kind after 'head'"},
        {"  3: if neck", 13, "IF without a condition"},
        {"  3: if, neck up", 8, "expected a body part after 'if'"},
        {"  3: if neck if", 14, "cannot test for 'if'"},
        {"  3: up neck", 6, "body part before the kind 'up'"},
        {"  3: neck atack", 11, "did you mean 'attack'?"},
        {"  3: frnt-thigh up", 6, "did you mean 'front-thigh'?"},
        {"  3: front upper arm up", 6, "write 'front-upper-arm'"},
        {"  3: neck up 5", 14, "found the number 5"},
        {"  3: neck up; head up", 13, "found ';'"},
        {"  3: neck up \xC3\xA9", 14, "unexpected character"},
        {"  3: neck up cell(1, 2", 23, "expected ')'"},
        {"  3: neck-up", 6, "unknown body part 'neck-up'"},
        {"  3: necks up", 6, "unknown body part 'necks'"},
        {"  3: shown=1 neck up", 6, "belongs to the flat form"},
        {"  3:", 5, "expected the program's moves"},
        {"  3: *", 7, "expected the program's moves"},
        {"  3: * # none", 8, "expected the program's moves"},
        {"  3 neck up", 5, "expected ':'"},
        {"  3neck up", 4, "expected ':'"},
        {"  neck up", 3, "expected a program number"},
        {"  2: neck up", 3, "numbered already on line 2"},
        {"  1: neck up", 3, "numbered already on line 1"},
        {"  99999: neck up", 3, "runs from 1 to 65534"},
        {"  -3: neck up", 3, "runs from 1 to 65534"},
        {" 3: neck up", 2, "does not line up"},
        {"\t3: neck up", 2, "mixes tabs and spaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CProgramSet set;
        const ProgramTextReport report = ReadProgramText(AmongOthers(c.line), set);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.line, 3u);
        EXPECT_EQ(report.column, c.column);
        EXPECT_NE(report.message.find(c.message), std::string::npos) << report.message;
    }
    // A second '*' on a line of its own kind.
    CProgramSet set;
    const ProgramTextReport report =
        ReadProgramText(AmongOthers("  3: * neck up\n    8: * head up\n    9: * head up"), set);
    EXPECT_EQ(report.line, 5u);
    EXPECT_NE(report.message.find("a second '*'"), std::string::npos) << report.message;
}

/// Messages that name an earlier line count every line before it, blank lines, comments, a
/// byte order mark and CRs included.
TEST(ProgramText, MessagesNameEarlierLinesAsTheTextNumbersThem)
{
    const struct {
        const char* text;
        uint32_t line;
        uint32_t column;
        // The whole message is compared here, not a piece of it, because the line numbers inside
        // it are what is being tested.
        const char* message;
    } cases[] = {
        {"\xEF\xBB\xBF# set\n\ntrunk attack\n  # c\n\n  * neck up\n    head up\n  * head up\n", 8,
         3,
         "a second '*' among the descendants of the program on line 3: only one is shown (the "
         "first is on line 6)"},
        {"# c\n\n1: trunk attack\n\n  # x\n  2: * neck up\n    3: head up\n  4: * head up\n", 8, 6,
         "a second '*' among the descendants of the program on line 3: only one is shown (the "
         "first is on line 6)"},
        {"\n\ntrunk attack\n\n  neck up\n  * head up\n\n    * neck up\n  * trunk up\n", 9, 3,
         "a second '*' among the descendants of the program on line 3: only one is shown (the "
         "first is on line 6)"},
        {"trunk attack\r\n\r\n  * neck up\r\n  * head up\r\n", 4, 3,
         "a second '*' among the descendants of the program on line 1: only one is shown (the "
         "first is on line 3)"},
        {"# c\n\n1: trunk attack\n\n  # x\n  2: neck up\n    3: head up\n\n  3: head up\n", 9, 3,
         "program 3 is numbered already on line 7"},
        {"# c\n\n1: trunk attack\n\n  # x\n  3: neck up\n    # y\n    4: head up\n  2: head up\n",
         9, 3,
         "program 2 comes after program 3 among the descendants of program 1, so its number "
         "must be higher"},
        {"# c\n\n  trunk attack\n\n  # x\n    neck up\n trunk up\n", 7, 2,
         "indented less than the first program (line 3)"},
        {"# c\n\ntrunk attack\n\n\t# x\n\tneck up\n\n    head down\n", 8, 5,
         "the indentation mixes tabs and spaces differently from line 6"},
        {"# c\n\n1: trunk attack\n\n  2: neck up\n\n  9: head up\n", 7, 3,
         "program 9, but there are only 3 programs: number them 1 to 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CProgramSet set;
        const ProgramTextReport report = ReadProgramText(c.text, set);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.column, c.column);
        EXPECT_EQ(report.message, c.message);
    }
}

TEST(ProgramText, LongWordsAreCutShortInMessages)
{
    CProgramSet set;
    // The word is far longer than a message should carry: only its first 40 characters may be
    // quoted, followed by dots. The number below is cut the same way, and with 1,000 digits it
    // must be refused as out of range although no integer type holds it.
    const std::string word(1000000, 'x');
    ProgramTextReport report = ReadProgramText("trunk attack " + word + "\n", set);
    EXPECT_EQ(report.message,
              "expected a body part or 'if', found '" + word.substr(0, 40) + "...'");
    report = ReadProgramText("cell(" + std::string(1000, '9') + ", 1)\n", set);
    EXPECT_EQ(report.message, "a cell value runs from -2147483648 to 2147483647, found " +
                                  std::string(40, '9') + "...");
}

TEST(ProgramText, LimitsAreThoseOfTheProgramFile)
{
    // Programs: the root and 65,534 lines.
    std::string text;
    // Counting from 1 leaves room for the root, which has no line of its own: 65,534 lines and the
    // root make the 65,535 programs allowed.
    for (size_t i = 1; i < kProgramFileMaxCount; ++i)
        text += "trunk up\n";
    CProgramSet set;
    EXPECT_TRUE(ReadProgramText(text, set).ok);
    EXPECT_EQ(set.Programs().size(), kProgramFileMaxCount);
    text += "# one more\nneck up\n";
    ProgramTextReport report = ReadProgramText(text, set);
    EXPECT_EQ(report.line, kProgramFileMaxCount + 1);
    EXPECT_NE(report.message.find("too many programs"), std::string::npos);

    // Cells: 32,767 moves fill 65,534 cells; a raw cell makes 65,535, a move more is too many.
    std::string line;
    // The limit is odd, so halving it rounds down to 32,767 moves of two cells each. One cell is
    // still free, which a raw cell can take and a move cannot.
    for (size_t i = 0; i < kProgramFileMaxCount / 2; ++i)
        line += "neck up ";
    EXPECT_TRUE(ReadProgramText(line + "cell(0, 0)\n", set).ok);
    EXPECT_EQ(set.Programs()[1].m_cells.size(), kProgramFileMaxCount);
    report = ReadProgramText(line + "head down\n", set);
    // The move too many starts right after the blank that ends the last "neck up ". Each of these
    // takes 8 bytes, so "head" is at 32,767 * 8 + 1 = 262,137.
    EXPECT_EQ(report.column, line.size() + 1);
    EXPECT_NE(report.message.find("too many cells"), std::string::npos);

    // Descendants of the flat form.
    std::string list = "flat\n0: descendants=[1";
    // The list already holds one entry, so 65,534 more fill it to the limit. They all name the
    // same program, and the text does not even define it: the flat form takes the numbers as they
    // stand.
    for (size_t i = 1; i < kProgramFileMaxCount; ++i)
        list += ", 1";
    EXPECT_TRUE(ReadProgramText(list + "]\n", set).ok);
    EXPECT_EQ(set.Programs()[0].m_descendants.size(), kProgramFileMaxCount);
    report = ReadProgramText(list + ", 7]\n", set);
    // The 7 lies two bytes past the end of the list text, after ", ". Taking off the 5 bytes of
    // "flat" and its newline and counting from 1 gives size + 2 - 5 + 1 = size - 2.
    EXPECT_EQ(report.column, list.size() - 2);  // the 7, on the line after "flat"
    EXPECT_NE(report.message.find("too many descendants"), std::string::npos);

    // A set that no program file holds is not written either.
    CProgramSet huge = MakeSet({{0, {}, {}}});
    huge.Assign(std::vector<CProgram>(kProgramFileMaxCount + 1));
    EXPECT_FALSE(WriteProgramText(huge).has_value());
}

// ---- round trips ---------------------------------------------------------------------------

/// A set the editor could have made: random edits from the default set.
CProgramSet EditedSet(std::mt19937& rng)
{
    CProgramSet set;
    // Both ends are included. The generator is captured by reference, so each draw moves the
    // caller's sequence on and the next set comes out different.
    const auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    const int edits = pick(0, 60);
    for (int i = 0; i < edits; ++i) {
        const auto n = static_cast<int32_t>(set.Programs().size());
        // Drawn again in each round because the edits change the number of programs. The root is
        // left out here; only case 0 draws it, as the parent of a new program.
        const int32_t program = pick(1, n - 1);
        // The range runs from -1 to beyond the end of short programs, so the edits are also called
        // with positions where no cell is.
        const int32_t cell = pick(-1, 6);
        switch (pick(0, 6)) {
        case 0:
            // The kind comes before the body part here, the other way round from Move(part, kind).
            // Kinds go up to 6, so IFs are added as well as moves.
            set.AddDescendant(pick(0, n - 1), pick(0, 6), pick(0, 14));
            break;
        case 1:
            set.AddDescendant(program, pick(0, 6), pick(0, 14));
            break;
        case 2:
            set.InsertMove(program, cell, pick(0, 6), pick(0, 14));
            break;
        case 3:
            set.DeleteMove(program, cell);
            break;
        case 4:
            set.DeleteProgram(program);
            break;
        case 5:
            set.SetKindAt(program, cell, pick(0, 6));
            break;
        default:
            set.MarkCurrent(set.ParentOf(program), program);
            break;
        }
    }
    return set;
}

/// A set as a damaged file can leave it: any field any value, mostly near the valid ones.
CProgramSet DamagedSet(std::mt19937& rng)
{
    const auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    // One draw in ten gives any 32-bit value, negative ones included; the others stay in the given
    // range. Mostly small values make numbers that nearly fit together, which wholly random ones
    // would hardly ever do.
    const auto value = [&](int32_t lo, int32_t hi) {
        return pick(0, 9) == 0 ? static_cast<int32_t>(rng()) : pick(lo, hi);
    };
    // Half of the sets start from an edited set and get a few damaged fields; the other half start
    // without programs, and the branch below makes up each field.
    CProgramSet set = pick(0, 1) == 0 ? EditedSet(rng) : MakeSet({});
    std::vector<CProgram> programs = set.Programs();
    if (programs.empty()) {
        programs.resize(static_cast<size_t>(pick(0, 8)));
        for (CProgram& p : programs) {
            // The range from -1 to n goes one past the valid indexes at either end. Parents and
            // descendants are drawn independently, so cycles, duplicates and programs that
            // disagree about their parent all come up.
            const auto n = static_cast<int32_t>(programs.size());
            p.m_nParent = value(-1, n);
            p.m_nShownPos = value(-1, 3);
            p.m_descendants.resize(static_cast<size_t>(pick(0, 4)));
            for (int32_t& d : p.m_descendants)
                d = value(-1, n);
            // An odd count leaves a single cell where a move takes two, so raw cells have to be
            // written.
            p.m_cells.resize(static_cast<size_t>(pick(0, 7)));
            for (ProgramCell& c : p.m_cells)
                c = {value(-2, 15), value(-2, 7),
                     static_cast<uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : 0)};
        }
        set.Assign(std::move(programs));
        return set;
    }
    // One to three damaged fields in an edited set.
    for (int k = pick(1, 3); k > 0; --k) {
        // There is at least one program here, as the empty case has returned above, so the upper
        // bound cannot fall below 0.
        CProgram& p =
            programs[static_cast<size_t>(pick(0, static_cast<int32_t>(programs.size()) - 1))];
        switch (pick(0, 5)) {
        case 0:
            p.m_nParent = value(-1, 12);
            break;
        case 1:
            p.m_nShownPos = value(-1, 4);
            break;
        case 2:
            p.m_descendants.push_back(value(-1, 12));
            break;
        case 3:
            p.m_cells.clear();
            break;
        case 4:
            // A program may be without cells, also from an earlier round's case 3. The size less
            // one would then be -1, a range the distribution does not accept.
            if (!p.m_cells.empty())
                p.m_cells[static_cast<size_t>(pick(0, static_cast<int32_t>(p.m_cells.size()) - 1))]
                    .reserved = static_cast<uint8_t>(pick(1, 255));
            break;
        default:
            p.m_cells.push_back({value(-2, 15), value(-2, 7), 0});
            break;
        }
    }
    set.Assign(std::move(programs));
    return set;
}

TEST(ProgramText, RandomEditedSetsRoundTripWithoutRawForms)
{
    // The fixed seed repeats the same sets in each run with the same standard library. Another
    // library may turn the same generator output into other numbers, so a failure prints the text
    // itself.
    std::mt19937 rng(17);
    for (int i = 0; i < 3000; ++i) {
        const CProgramSet set = EditedSet(rng);
        bool raw = true;
        const CProgramSet read = Read(Write(set), &raw);
        ASSERT_EQ(EncodeProgramSet(read), EncodeProgramSet(set)) << Write(set);
        // Sets made only by edits must fit the indented form: needing the flat form or a raw cell
        // for one of them would set the flag.
        EXPECT_FALSE(raw) << Write(set);
    }
}

TEST(ProgramText, RandomDamagedSetsRoundTripToTheSameBytes)
{
    std::mt19937 rng(1717);
    for (int i = 0; i < 3000; ++i) {
        const CProgramSet set = DamagedSet(rng);
        // What is compared is the encoded bytes, so reserved bytes and links that fit no tree
        // count too. ASSERT stops at the first set that differs, since later ones would mostly
        // repeat the failure.
        ASSERT_EQ(ThroughText(set), EncodeProgramSet(set)) << Write(set);
    }
}

TEST(ProgramText, BothReadingsReadAlike)
{
    // The reading compiled for newer processors against the one for every processor (the
    // same code where the processor is older): texts as the writer writes them, then with
    // bytes changed, so that lines fail and fall to the general reading anywhere.
    const auto same = [](const std::string& text) {
        CProgramSet wide;
        // Both readings start from the same edited set, copied after the edit. For a refused text,
        // the last comparison then shows that neither reading left the set changed in a way the
        // other did not.
        wide.AddDescendant(1, MK_BLOCK, 4);
        CProgramSet baseline = wide;
        const ProgramTextReport a = ReadProgramText(text, wide);
        const ProgramTextReport b = program_text::ReadBaseline(text, baseline);
        EXPECT_EQ(a.ok, b.ok) << text;
        EXPECT_EQ(a.raw, b.raw) << text;
        EXPECT_EQ(a.line, b.line) << text;
        EXPECT_EQ(a.column, b.column) << text;
        EXPECT_EQ(a.message, b.message) << text;
        EXPECT_EQ(wide, baseline) << text;
    };
    std::mt19937 rng(2718);
    // These bytes have a meaning in the text form: separators, line ends, the comment, '*' and
    // colon signs, digits and letters. 0xC3 opens a two-byte UTF-8 sequence, so with ordinary
    // ASCII after it the text is no longer UTF-8.
    constexpr std::string_view kBytes = " ,\t\r\n#*:09aZ-_\xC3";
    for (int i = 0; i < 500; ++i) {
        std::string text = Write(EditedSet(rng));
        // The untouched text is read first, so a difference on good input shows apart from one
        // caused by the one to four changed bytes below.
        same(text);
        for (int k = std::uniform_int_distribution<int>(1, 4)(rng); k > 0; --k)
            text[std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng)] =
                kBytes[std::uniform_int_distribution<size_t>(0, kBytes.size() - 1)(rng)];
        same(text);
    }
}

TEST(ProgramText, RandomFileBytesRoundTripAsLoadAndSaveWouldWriteThem)
{
    // Whatever a load keeps of a damaged or cut-short file, padding bytes included.
    std::mt19937 rng(71);
    const std::vector<uint8_t> image = EncodeProgramSet(CProgramSet()).value();
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bytes = image;
        // One to eight draws may hit the same byte twice or put back its old value. The first
        // three bytes are neither changed here nor cut off below, so the damage falls on what
        // comes after them.
        for (int k = std::uniform_int_distribution<int>(1, 8)(rng); k > 0; --k)
            bytes[std::uniform_int_distribution<size_t>(3, bytes.size() - 1)(rng)] =
                static_cast<uint8_t>(rng());
        // The upper bound is the size before the call, so this only shortens the data or leaves it
        // whole; it adds no bytes.
        bytes.resize(std::uniform_int_distribution<size_t>(3, bytes.size())(rng));
        CProgramSet loaded;
        (void)DecodeProgramSet(bytes, loaded);
        // The decoder's result is ignored above, as a failed load may still leave programs in the
        // set. Whatever it left has to survive the way through text, compared with its own
        // encoding and not with the damaged bytes.
        ASSERT_EQ(ThroughText(loaded), EncodeProgramSet(loaded)) << Write(loaded);
    }
}

// ---- samples -------------------------------------------------------------------------------

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps line ends as they are in the file, because the text is compared byte for
    // byte with what the writer returns. A file that cannot be opened gives an empty string, so
    // the caller checks first that it exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The .brawl beside each sample .prg is what brawlino-prg to-text writes for it (for a
/// damaged sample, of what its load kept), and reads back to the bytes a save writes.
TEST(ProgramText, SampleTextsAreInStepWithTheProgramFiles)
{
    // Counted so that a directory without any .prg file fails at the end instead of passing with
    // nothing checked.
    int samples = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(BRAWLINO_SAMPLES_DIR)) {
        if (entry.path().extension() != ".prg")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++samples;
        CProgramSet loaded;
        (void)LoadProgramFile(entry.path().string(), loaded);
        // Works on a copy of the path, as replace_extension changes the path it is called on and
        // the entry's own is still needed for the messages.
        fs::path textPath = entry.path();
        textPath.replace_extension(".brawl");
        ASSERT_TRUE(fs::exists(textPath))
            << "run: brawlino-prg to-text --accept-damaged " << entry.path() << " -o " << textPath;
        const std::string text = ReadFile(textPath);
        EXPECT_EQ(text, Write(loaded))
            << "regenerate it with: brawlino-prg to-text --accept-damaged " << entry.path()
            << " -o " << textPath;
        // Checks the file as it lies on disk and not the writer's output, so a sample text that is
        // out of step but still means the same fails only the comparison above.
        EXPECT_EQ(EncodeProgramSet(Read(text)), EncodeProgramSet(loaded));
    }
    EXPECT_GT(samples, 0);
}

}  // namespace
