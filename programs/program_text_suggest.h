#pragma once

// What the reader's messages show of a word, and the name a misspelt word most likely meant.

#include <cstdint>
#include <string>
#include <string_view>

namespace program_text {

/// The word in lower case (ASCII letters only).
std::string Lower(std::string_view word);
/// A word as a message shows it: a long one cut short.
std::string Shown(std::string_view word);
/// The name among `first` to `last` (part numbers or kind codes) that a person most likely
/// meant by `word`, or empty when none is close: one that has the word as one of its
/// hyphenated pieces ("arm", "thigh"), else the nearest by edit distance if that is at most
/// half the word's length.
std::string_view Nearest(std::string_view word, std::string_view (*name)(int32_t), int32_t first,
                         int32_t last);

}  // namespace program_text
