#pragma once

// A program with everything under it, taken out of a set as a set of its own: what Copy
// puts on the clipboard (as a program file's image and as program text) and Paste adds to a
// set.

#include "programs/program_set.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A set holding the root and, as its one top-level program 1, a copy of `top` with its
/// descendants below it, renumbered in visiting order (each after its parent, each list in
/// increasing order). A walk of a damaged set takes each program once and leaves out
/// entries outside the set, naming the root or naming a program already taken; shown
/// positions follow the entries kept. Empty (no programs) when `top` is not a program
/// other than the root.
CProgramSet ExtractSubtree(const CProgramSet& set, int32_t top);

/// The program file image of `top` with its descendants, or nothing when `top` is not a
/// program other than the root or the copy would not fit a program file.
std::optional<std::vector<uint8_t>> CopySubtree(const CProgramSet& set, int32_t top);

/// The programs of a copy read back from `image`, as ExtractSubtree left them: nothing when
/// the image is not a whole program file or holds no top-level program.
std::optional<CProgramSet> ReadSubtree(std::span<const uint8_t> image);

/// The clipboard format of a copy's program file image (beside its text).
inline constexpr const char* kProgramClipMimeType = "application/x-brawlino-program";

/// A copy as the clipboard carries it.
struct ClipboardCopy {
    std::vector<uint8_t> image;
    std::string text;  ///< the same programs as program text; empty when they have none
};

/// What Copy puts on the clipboard for a copy's image (as CopySubtree made it): the image,
/// and its programs as text for editors and for pasting back from one.
ClipboardCopy EncodeClipboardCopy(std::vector<uint8_t> image);

/// The image Paste reads from the clipboard's two forms: the image when there is one, else
/// the image of `text` when it is program text (as a copy writes it or a player typed it),
/// else nothing (empty).
std::vector<uint8_t> DecodeClipboardCopy(std::span<const uint8_t> image, std::string_view text);
