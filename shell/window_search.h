#pragma once

#include "match/search.h"

/// How the window's searches run: on all cores until `seconds` are spent, with seed 0, which
/// `Seeded` replaces by a new seed each time.
SearchOptions WindowSearchOptions(double seconds);

/// `options` with a seed of 0 replaced by one from the clock; a seed set (by a test) stays.
SearchOptions Seeded(SearchOptions options);
