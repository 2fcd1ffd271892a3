/*
 * Turns the standings of a tournament into text, CSV or JSON, and supplies the JSON form of a bout
 * that shard files use too. WriteReport sorts once and hands the same order to the chosen writer,
 * so rows, ranks and the head-to-head table agree. The writers share one table of columns, and
 * names are looked up by program number, not by rank. Nothing here checks the stream for errors;
 * that is left to the caller.
 */
#include "tournament_report.h"

#include <algorithm>
#include <iomanip>

namespace {

using Json = nlohmann::ordered_json;

struct Column {
    const char* title;
    int64_t Standing::*field;
};

// Drives all three forms: the order, the CSV headings, the JSON keys and, in text, the column
// widths. Adding or renaming an entry changes each of them.
constexpr Column kColumns[] = {
    {"bouts", &Standing::bouts},
    {"wins", &Standing::wins},
    {"draws", &Standing::draws},
    {"losses", &Standing::losses},
    {"points", &Standing::points},
    {"hits_for", &Standing::hitsFor},
    {"hits_against", &Standing::hitsAgainst},
};

const std::string& NameOf(const ReportInput& input, const Standing& line)
{
    return input.names[static_cast<size_t>(line.program)];
}

// Quotes only where a comma, quote or line break requires it, and doubles inner quotes: `a"b,c`
// becomes `"a""b,c"`.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void WriteText(std::ostream& out, const ReportInput& input, const std::vector<Standing>& sorted)
{
    size_t nameWidth = std::string("program").size();
    for (const Standing& line : sorted)
        nameWidth = std::max(nameWidth, NameOf(input, line).size());
    // Digits of the highest rank: 12 programs give a width of 2.
    const int rankWidth = static_cast<int>(std::to_string(sorted.size()).size());

    out << std::setw(rankWidth) << "#"
        << "  " << std::left << std::setw(static_cast<int>(nameWidth)) << "program" << std::right;
    for (const Column& c : kColumns)
        out << "  " << c.title;
    out << '\n';
    for (size_t rank = 0; rank < sorted.size(); ++rank) {
        const Standing& line = sorted[rank];
        out << std::setw(rankWidth) << rank + 1 << "  " << std::left
            << std::setw(static_cast<int>(nameWidth)) << NameOf(input, line) << std::right;
        // setw holds for one output only and is a minimum: a number longer than its title shifts
        // the row but is not cut.
        for (const Column& c : kColumns)
            out << "  " << std::setw(static_cast<int>(std::string(c.title).size()))
                << line.*c.field;
        out << '\n';
    }
    if (!input.matrix)
        return;

    out << "\nHead to head: points of the row's program against the column's, both sides\n";
    // One more than the width of the highest column number, so with 12 programs the cells are 3
    // wide.
    const int cell = std::max(rankWidth, 1) + 1;
    out << std::setw(rankWidth) << "" << ' ';
    for (size_t col = 0; col < sorted.size(); ++col)
        out << std::setw(cell) << col + 1;
    out << '\n';
    for (size_t row = 0; row < sorted.size(); ++row) {
        out << std::setw(rankWidth) << row + 1 << ' ';
        for (size_t col = 0; col < sorted.size(); ++col) {
            if (row == col)
                out << std::setw(cell) << "-";
            else
                out << std::setw(cell)
                    << input.standings.PointsAgainst(sorted[row].program, sorted[col].program);
        }
        out << "  " << NameOf(input, sorted[row]) << '\n';
    }
}

void WriteCsv(std::ostream& out, const ReportInput& input, const std::vector<Standing>& sorted)
{
    out << "rank,program";
    for (const Column& c : kColumns)
        out << ',' << c.title;
    out << '\n';
    for (size_t rank = 0; rank < sorted.size(); ++rank) {
        out << rank + 1 << ',' << CsvField(NameOf(input, sorted[rank]));
        for (const Column& c : kColumns)
            out << ',' << sorted[rank].*c.field;
        out << '\n';
    }
    if (!input.matrix)
        return;
    out << "\nprogram";
    for (const Standing& col : sorted)
        out << ',' << CsvField(NameOf(input, col));
    out << '\n';
    for (const Standing& row : sorted) {
        out << CsvField(NameOf(input, row));
        for (const Standing& col : sorted) {
            out << ',';
            // The comma above is written for the diagonal too, leaving an empty cell, so each row
            // keeps the same number of fields.
            if (row.program != col.program)
                out << input.standings.PointsAgainst(row.program, col.program);
        }
        out << '\n';
    }
}

/// One document, written piece by piece so that the bouts need not be built as one tree.
void WriteJson(std::ostream& out, const ReportInput& input, const std::vector<Standing>& sorted)
{
    out << "{\"standings\":[";
    for (size_t i = 0; i < sorted.size(); ++i) {
        Json line;
        line["program"] = NameOf(input, sorted[i]);
        for (const Column& c : kColumns)
            line[c.title] = sorted[i].*c.field;
        // The separator goes before each item but the first, so there is no trailing comma and an
        // empty list is still valid JSON.
        out << (i == 0 ? "\n" : ",\n") << Dump(line);
    }
    out << "\n],\"bouts\":[";
    for (size_t i = 0; i < input.bouts.size(); ++i)
        out << (i == 0 ? "\n" : ",\n") << Dump(BoutJson(input.bouts[i], input.names));
    out << "\n]";
    if (input.matrix) {
        Json programs = Json::array();
        Json points = Json::array();
        for (const Standing& row : sorted) {
            programs.push_back(NameOf(input, row));
            Json cells = Json::array();
            for (const Standing& col : sorted) {
                // null on the diagonal keeps the table square, so row and column positions both
                // index `programs`.
                if (row.program == col.program)
                    cells.push_back(nullptr);
                else
                    cells.push_back(input.standings.PointsAgainst(row.program, col.program));
            }
            points.push_back(std::move(cells));
        }
        Json matrix;
        matrix["programs"] = std::move(programs);
        matrix["points"] = std::move(points);
        out << ",\"matrix\":" << Dump(matrix);
    }
    out << "}\n";
}

}  // namespace

// Compact output without line breaks, which the one-line-per-record shard files depend on. Bytes
// that are not valid UTF-8 are replaced with U+FFFD, where the default handler would throw on an
// odd program name.
std::string Dump(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ReadBout in the shard reader looks up these same keys, so a change here needs one there. The
// pairing's program numbers must be valid positions in `names`.
Json BoutJson(const BoutRecord& bout, const std::vector<std::string>& names)
{
    Json line;
    line["p1"] = names[static_cast<size_t>(bout.pairing.p1)];
    line["p2"] = names[static_cast<size_t>(bout.pairing.p2)];
    line["ticks"] = bout.result.ticks;
    line["hits"] = Json::array({bout.result.hits[0], bout.result.hits[1]});
    line["winner"] = bout.result.winner;
    line["reason"] = BoutEndName(bout.result.reason);
    return line;
}

void WriteReport(std::ostream& out, ReportFormat format, const ReportInput& input)
{
    const std::vector<Standing> sorted = input.standings.Sorted(input.names);
    switch (format) {
    case ReportFormat::Text:
        WriteText(out, input, sorted);
        break;
    case ReportFormat::Csv:
        WriteCsv(out, input, sorted);
        break;
    case ReportFormat::Json:
        WriteJson(out, input, sorted);
        break;
    }
}
