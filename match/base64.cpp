/*
 * Turns bytes into base64 text and back, three bytes to four digits, through one shared digit
 * string. The decoder's reverse table is built from that string at compile time, so the two
 * directions agree. Bad text yields nullopt, not a partial result.
 */
#include "match/base64.h"

#include <array>

namespace {

constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kDigits: 'A' gives 0 and '/' gives 63. Other characters keep -1, which the decoder takes
// as "not a digit".
constexpr std::array<int8_t, 256> Values()
{
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (size_t i = 0; i < kDigits.size(); ++i)
        values[static_cast<unsigned char>(kDigits[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kValues = Values();

}  // namespace

std::string ToBase64(std::span<const uint8_t> bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters, padding included.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> FromBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            uint32_t v = 0;
            // Anywhere else '=' goes to the table, whose -1 rejects the text.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++pad;
            } else {
                const int8_t value = kValues[static_cast<unsigned char>(c)];
                if (value < 0 || pad > 0)
                    return std::nullopt;
                v = static_cast<uint32_t>(value);
            }
            n = (n << 6) | v;
        }
        // "TQ==" has pad 2 and yields the single byte 0x4D.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2)
            out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1)
            out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}
