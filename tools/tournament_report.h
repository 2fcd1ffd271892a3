#pragma once

// The forms in which brawlino-tournament prints standings and bouts.

#include "match/standings.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

enum class ReportFormat { Text, Csv, Json };

struct ReportInput {
    const std::vector<std::string>& names;
    const CStandings& standings;
    const std::vector<BoutRecord>& bouts;  ///< read only for JSON
    bool matrix = false;                   ///< the standings were kept with the head-to-head
};

/// One bout as `{"p1":NAME,"p2":NAME,"ticks":T,"hits":[H1,H2],"winner":W,"reason":R}`.
nlohmann::ordered_json BoutJson(const BoutRecord& bout, const std::vector<std::string>& names);

/// Compact JSON text; bytes of file names that are not UTF-8 become U+FFFD instead of failing.
std::string Dump(const nlohmann::ordered_json& json);

void WriteReport(std::ostream& out, ReportFormat format, const ReportInput& input);
