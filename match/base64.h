#pragma once

// Program sets travel as base64 of their .prg bytes, in replay files and network messages.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string ToBase64(std::span<const uint8_t> bytes);
/// Strict: whole groups of four, padding only at the end; nothing for anything else.
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);
