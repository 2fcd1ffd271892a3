// The bounded JSON-lines reader: each limit is met before a byte past it is kept, whatever
// the source, and each refusal names the line.
#include "match/json_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// In order: bytes in a line, bytes in the whole input, levels of nesting, values in a line and
// members in an object. They are small enough for the cases to reach each limit with a short text.
constexpr JsonLinesLimits kSmall{64, 1024, 4, 8, 3};

/// Every line of the text, or the reader's error after the lines it gave.
std::string ReadAll(CJsonLinesReader& reader)
{
    std::string seen;
    Json line;
    // Next returns false both at the end and on a refusal. Error() is empty after a normal end, so
    // the result then holds just the lines.
    while (reader.Next(line))
        seen += line.dump() + ";";
    return seen + reader.Error();
}

TEST(JsonLines, EachLimitIsNamedWithItsLine)
{
    // Lengths and values are counted whole: 62 letters and two quotes make 64 bytes. In
    // [1,2,[3,{"a":4}],5] the five numbers, two lists and one object make 8 values, while the key
    // is not counted. Byte positions start at 1, so the brace that breaks {"a":} is byte 6.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"lines, the last without its end", "{\"a\":1}\n[2]\n3", "{\"a\":1};[2];3;"},
        {"a line at the limit", "\"" + std::string(62, 'x') + "\"",
         "\"" + std::string(62, 'x') + "\";"},
        {"a line past it", "1\n\"" + std::string(63, 'x') + "\"",
         "1;line 2 is longer than 64 bytes"},
        {"nesting at the limit", "[[[[1]]]]", "[[[[1]]]];"},
        {"nesting past it", "1\n[[[[[1]]]]]", "1;line 2: nested deeper than 4 levels"},
        {"brackets inside strings", "[\"[[[[[\\\"[[[[\"]", "[\"[[[[[\\\"[[[[\"];"},
        {"closers first do not hide the nesting", "]]]]]][[[[[1]]]]]",
         "line 1: nested deeper than 4 levels"},
        {"values at the limit", "[1,2,[3,{\"a\":4}],5]", "[1,2,[3,{\"a\":4}],5];"},
        {"values past it", "1\n[1,2,3,4,5,6,7,8]", "1;line 2: more than 8 values"},
        {"members at the limit", "{\"a\":1,\"b\":2,\"c\":3}", "{\"a\":1,\"b\":2,\"c\":3};"},
        {"members past it", "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}",
         "line 1: an object with more than 3 members"},
        {"commas in a list inside an object", "{\"a\":[1,2,3,4],\"b\":2}",
         "{\"a\":[1,2,3,4],\"b\":2};"},
        {"bad JSON", "1\n{\"a\":}", "1;line 2: bad JSON at byte 6"},
        {"a blank line", "1\n\n2", "1;line 2: bad JSON at byte 1"},
        {"a number past a double", "1\n[1e999]", "1;line 2: bad JSON (a number out of range)"},
    };
    for (const auto& c : cases) {
        CJsonLinesReader fromText(c.text, kSmall);
        EXPECT_EQ(ReadAll(fromText), c.expected) << c.name << " (text)";
        // The same through a source that hands out 3 bytes at a time.
        size_t at = 0;
        // Pieces of 3 bytes split lines, strings and escapes at odd places, so the limits and
        // messages must not depend on how the bytes arrive.
        CJsonLinesReader fromSource(
            [&](char* buffer, size_t size) -> ptrdiff_t {
                // Once the text is used up the minimum is 0, and returning 0 tells the reader that
                // the input has ended.
                const size_t n = std::min({size, size_t{3}, c.text.size() - at});
                std::memcpy(buffer, c.text.data() + at, n);
                at += n;
                return static_cast<ptrdiff_t>(n);
            },
            kSmall);
        EXPECT_EQ(ReadAll(fromSource), c.expected) << c.name << " (source)";
    }
}

TEST(JsonLines, ALargerWholeIsRefused)
{
    std::string text;
    // 513 lines of 2 bytes make 1026, just past the limit of 1024, while each line alone is well
    // within its own.
    for (int i = 0; i < 513; ++i)
        text += "1\n";
    CJsonLinesReader fromText(text, kSmall);
    EXPECT_EQ(ReadAll(fromText), "larger than 1024 bytes");  // told by its size, before a line
    size_t at = 0;
    CJsonLinesReader fromSource(
        [&](char* buffer, size_t size) -> ptrdiff_t {
            const size_t n = std::min(size, text.size() - at);
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return static_cast<ptrdiff_t>(n);
        },
        kSmall);
    const std::string seen = ReadAll(fromSource);
    // A source does not tell its size beforehand, so good lines come out before the refusal; only
    // the last 22 characters, the length of the message, are compared.
    EXPECT_EQ(seen.substr(seen.size() - 22), "larger than 1024 bytes");
    EXPECT_LE(at, 1024u + 64u + 1u);
}

TEST(JsonLines, AnEndlessSourceIsReadOnlyUpToALine)
{
    // /dev/zero: no line end ever comes.
    int64_t handedOut = 0;
    CJsonLinesReader reader(
        [&](char* buffer, size_t size) -> ptrdiff_t {
            std::memset(buffer, 0, size);
            // Counts what the reader asked for, as the buffer is always filled completely.
            handedOut += static_cast<int64_t>(size);
            return static_cast<ptrdiff_t>(size);
        },
        {1 << 16, uint64_t{1} << 40, 4});
    // The limit for the whole is 2^40 bytes here, so the line limit of 65536 must stop the
    // reading. The reader may take at most twice that, 131072 bytes.
    Json line;
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(reader.Error(), "line 1 is longer than 65536 bytes");
    EXPECT_LE(handedOut, 2 << 16);
}

TEST(JsonLines, FilesThatCannotBeReadAreNamedSo)
{
    Json line;
    // OpenFile itself reports nothing; the failure shows at the first Next, and Error() then gives
    // the system's reason without a line number.
    CJsonLinesReader missing = CJsonLinesReader::OpenFile("/nonexistent/x.jsonl", kSmall);
    EXPECT_FALSE(missing.Next(line));
    EXPECT_EQ(missing.Error(), "cannot open (No such file or directory)");
    CJsonLinesReader folder = CJsonLinesReader::OpenFile("/", kSmall);
    EXPECT_FALSE(folder.Next(line));
    EXPECT_EQ(folder.Error(), "cannot open (Is a directory)");
}

TEST(JsonLines, QuotesAreShort)
{
    EXPECT_EQ(QuoteForMessage(Json(2)), "2");
    EXPECT_EQ(QuoteForMessage(Json("tick-limit")), "\"tick-limit\"");
    // A string of 1 MiB has to be cut; the 80 bytes include the quotes, and the dots stand inside
    // the closing one.
    const std::string quoted = QuoteForMessage(Json(std::string(1 << 20, 'x')));
    EXPECT_LE(quoted.size(), 80u);
    EXPECT_EQ(quoted.substr(quoted.size() - 4), "...\"");
    // The bound holds for the whole quoted value, not just for a plain string.
    EXPECT_LE(QuoteForMessage(Json::array({std::string(500, 'y'), 1})).size(), 80u);
    // Bytes that are not UTF-8 are replaced, never thrown over.
    EXPECT_FALSE(QuoteForMessage(Json(std::string("\xff\xfe"))).empty());
}

}  // namespace
