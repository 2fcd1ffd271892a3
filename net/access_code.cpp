#include "net/access_code.h"

#include <array>

namespace net {

namespace {

// Crockford's base 32: digits and letters without I, L, O, U.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

/// The alphabet's character a typed one stands for, or 0 for one that is left out.
char Canonical(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == 'I' || c == 'L')
        return '1';
    if (c == 'O')
        return '0';
    return c;
}

}  // namespace

CAccessCode CAccessCode::Generate(const RandomSource& random)
{
    CAccessCode code;
    uint64_t bits = 0;
    int have = 0;
    while (static_cast<int>(code.m_chars.size()) < kChars) {
        if (have < 5) {
            bits |= uint64_t{random()} << have;
            have += 32;
        }
        code.m_chars += kAlphabet[bits & 31];
        bits >>= 5;
        have -= 5;
    }
    return code;
}

std::string CAccessCode::Shown() const
{
    std::string shown;
    for (size_t i = 0; i < m_chars.size(); ++i) {
        if (i > 0 && i % kGroup == 0)
            shown += '-';
        shown += m_chars[i];
    }
    return shown;
}

bool CAccessCode::Matches(std::string_view typed) const
{
    if (typed.size() > kMaxTyped || m_chars.size() != static_cast<size_t>(kChars))
        return false;
    // Every typed character is looked at and every comparison made, whatever matched.
    std::array<char, kMaxTyped> chars{};
    size_t n = 0;
    unsigned bad = 0;
    for (const char c : typed) {
        const bool skip = c == '-' || c == ' ';
        chars[n] = Canonical(c);
        n += skip ? 0 : 1;
    }
    bad |= n == static_cast<size_t>(kChars) ? 0u : 1u;
    for (size_t i = 0; i < static_cast<size_t>(kChars); ++i)
        bad |= static_cast<unsigned>(static_cast<unsigned char>(chars[i]) ^
                                     static_cast<unsigned char>(m_chars[i]));
    return bad == 0;
}

}  // namespace net
