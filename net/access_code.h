#pragma once

// The join and watch codes: 80 random bits shown as four groups of four characters
// ("K7QM-3XZ9-ABCD-EF01") from an alphabet without look-alikes, and compared in constant time
// so that the time a refusal takes tells nothing about how much of a guess was right.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace net {

/// Where a code's randomness comes from (the game passes the system's random device).
using RandomSource = std::function<uint32_t()>;

class CAccessCode {
public:
    static constexpr int kChars = 16;  ///< 5 bits each: 80 bits
    static constexpr int kGroup = 4;

    /// A fresh code drawn from `random`.
    static CAccessCode Generate(const RandomSource& random);

    /// The code as shown: four groups joined by '-'.
    std::string Shown() const;
    /// Whether `typed` names this code. Case, spaces and dashes do not matter and the
    /// look-alikes I, L (as 1) and O (as 0) are read as meant. Constant time for any input of
    /// at most kMaxTyped characters; longer input is refused without reading it.
    bool Matches(std::string_view typed) const;

    static constexpr size_t kMaxTyped = 64;

private:
    std::string m_chars;  ///< kChars characters of the alphabet
};

}  // namespace net
