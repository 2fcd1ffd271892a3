#pragma once

#include "match/tournament.h"

#include <cstdint>
#include <string>
#include <vector>

/// One program's line of the standings.
struct Standing {
    int32_t program = 0;  ///< index of the entrant
    int64_t bouts = 0;
    int64_t wins = 0;
    int64_t draws = 0;
    int64_t losses = 0;
    int64_t points = 0;  ///< 2 per win, 1 per draw
    int64_t hitsFor = 0;
    int64_t hitsAgainst = 0;

    bool operator==(const Standing&) const = default;
};

/// The standings, summed bout by bout; optionally the points of every head-to-head.
class CStandings {
public:
    explicit CStandings(int32_t programs, bool headToHead = false);

    void Add(const Pairing& pairing, const BoutResult& result);

    /// By points, then hit difference (both highest first), then name.
    std::vector<Standing> Sorted(const std::vector<std::string>& names) const;

    /// The points `program` took from its bouts against `opponent`, on both sides;
    /// 0 without the head-to-head table.
    int64_t PointsAgainst(int32_t program, int32_t opponent) const;

private:
    int32_t m_nPrograms;
    std::vector<Standing> m_lines;
    std::vector<int32_t> m_headToHead;  ///< programs × programs, or empty
};
