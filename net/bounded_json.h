#pragma once

// What is checked of a message before it is parsed: its size and how deeply it nests, so
// that no text can make the parser take unbounded memory or stack.

#include <cstddef>
#include <string>
#include <string_view>

struct JsonBounds {
    size_t maxBytes = 0;
    int maxDepth = 0;
};

/// Empty when `text` is within the bounds, else the reason ("too large (N bytes)", "nested
/// too deeply"). Looks at brackets outside strings only; the parser checks everything else.
std::string CheckJsonBounds(std::string_view text, const JsonBounds& bounds);
