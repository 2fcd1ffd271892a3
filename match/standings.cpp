/*
 * Keeps a running table of results, one line per program, and ranks it on request. Add books each
 * bout for both sides, and Sorted and PointsAgainst read the totals without changing them, so they
 * can be called between bouts.
 */
#include "match/standings.h"

#include <algorithm>

namespace {

constexpr int64_t kWinPoints = 2;
constexpr int64_t kDrawPoints = 1;

}  // namespace

CStandings::CStandings(int32_t programs, bool headToHead)
    : m_nPrograms(programs), m_lines(static_cast<size_t>(programs))
{
    for (int32_t i = 0; i < programs; ++i)
        m_lines[static_cast<size_t>(i)].program = i;
    // The table stays empty when not asked for, and that emptiness is what the other methods test.
    if (headToHead)
        m_headToHead.assign(static_cast<size_t>(programs) * static_cast<size_t>(programs), 0);
}

void CStandings::Add(const Pairing& pairing, const BoutResult& result)
{
    const int32_t sides[2] = {pairing.p1, pairing.p2};
    for (int side = 0; side < 2; ++side) {
        Standing& line = m_lines[static_cast<size_t>(sides[side])];
        // Winners are numbered from 1 and 0 is a draw. With winner 2, side 0 books a loss and side
        // 1 a win worth 2 points.
        const int32_t own = side + 1;
        int64_t points = 0;
        ++line.bouts;
        line.hitsFor += result.hits[static_cast<size_t>(side)];
        line.hitsAgainst += result.hits[static_cast<size_t>(1 - side)];
        if (result.winner == 0) {
            ++line.draws;
            points = kDrawPoints;
        } else if (result.winner == own) {
            ++line.wins;
            points = kWinPoints;
        } else {
            ++line.losses;
        }
        line.points += points;
        if (!m_headToHead.empty()) {
            // Row is the program, column its opponent: with 3 programs, 2 against 1 is cell 2 * 3
            // + 1 = 7.
            const auto cell = static_cast<size_t>(sides[side]) * static_cast<size_t>(m_nPrograms) +
                              static_cast<size_t>(sides[1 - side]);
            m_headToHead[cell] += static_cast<int32_t>(points);
        }
    }
}

std::vector<Standing> CStandings::Sorted(const std::vector<std::string>& names) const
{
    // Sorts a copy, because Add finds lines by program index.
    std::vector<Standing> sorted = m_lines;
    std::sort(sorted.begin(), sorted.end(), [&](const Standing& a, const Standing& b) {
        if (a.points != b.points)
            return a.points > b.points;
        const int64_t diffA = a.hitsFor - a.hitsAgainst;
        const int64_t diffB = b.hitsFor - b.hitsAgainst;
        if (diffA != diffB)
            return diffA > diffB;
        return names[static_cast<size_t>(a.program)] < names[static_cast<size_t>(b.program)];
    });
    return sorted;
}

int64_t CStandings::PointsAgainst(int32_t program, int32_t opponent) const
{
    if (m_headToHead.empty())
        return 0;
    return m_headToHead[static_cast<size_t>(program) * static_cast<size_t>(m_nPrograms) +
                        static_cast<size_t>(opponent)];
}
