// Spelling suggestions for the reader's messages.
#include "programs/program_text_suggest.h"

#include <algorithm>
#include <vector>

namespace program_text {

namespace {

// Levenshtein distance kept in a single row: once pass i ends, row[j] is the cost of turning the
// first i characters of `a` into the first j of `b`.
size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because the next column needs the previous pass's value
            // as its diagonal.
            const size_t up = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string Lower(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string Shown(std::string_view word)
{
    constexpr size_t kShownLength = 40;
    return word.size() <= kShownLength ? std::string(word)
                                       : std::string(word.substr(0, kShownLength)) + "...";
}

std::string_view Nearest(std::string_view word, std::string_view (*name)(int32_t), int32_t first,
                         int32_t last)
{
    if (word.size() > 32)
        return {};  // no name is near, and measuring would take long
    // Only the word is lowered; names are compared as they come, so a capital in a name counts as
    // a difference.
    const std::string lower = Lower(word);
    for (int32_t i = first; i <= last; ++i) {
        const std::string_view c = name(i);
        for (size_t start = 0; start <= c.size();) {
            size_t end = c.find('-', start);
            if (end == std::string_view::npos)
                end = c.size();
            if (c.substr(start, end - start) == lower)
                return c;
            // After the last piece this is c.size() + 1, which ends the loop.
            start = end + 1;
        }
    }
    std::string_view best;
    // One above the limit, since the test below is strict: five letters give 3, so distance 2
    // passes and 3 fails. Ties keep the earlier name.
    size_t bestDistance = lower.size() / 2 + 1;
    for (int32_t i = first; i <= last; ++i) {
        const size_t d = EditDistance(lower, name(i));
        if (d < bestDistance) {
            best = name(i);
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace program_text
