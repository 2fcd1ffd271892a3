#pragma once

// JSON lines read within limits: every line, the whole input and every line's nesting are
// bounded and checked before a line is parsed, so a hostile file costs at most its limits.
// Replays, tournament shards and anything later that speaks in JSON lines read through it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// What one format allows; each format documents its own.
struct JsonLinesLimits {
    size_t maxLineBytes = size_t{1} << 20;
    uint64_t maxTotalBytes = uint64_t{1} << 30;
    int maxDepth = 16;
    /// Parsed, a value takes tens of bytes however short its text ("0,"), so their number
    /// bounds a line's memory: every element of a list, every member of an object, and each
    /// list or object counts.
    int64_t maxValues = int64_t{1} << 20;
    /// A parsed object finds each key by a search of those before it, so a line of a million
    /// keys would take hours: few members are allowed.
    int64_t maxMembers = 64;
};

/// At most 80 characters of a value, as JSON, for an error message ("..." marks a cut).
std::string QuoteForMessage(const nlohmann::ordered_json& value);

/// The checks of a line's fields throw a BadLine with the reason; the format's reader adds the
/// line number.
namespace json_lines {
struct BadLine {
    std::string reason;
};
[[noreturn]] void Fail(std::string reason);
/// The object's field `key`; a BadLine when it is missing.
const nlohmann::ordered_json& Field(const nlohmann::ordered_json& object, const char* key);
}  // namespace json_lines

/// Why the line's shape passes the limits' depth, values or members (a scan, no recursion);
/// empty when it keeps within them.
std::string ShapeFault(std::string_view text, const JsonLinesLimits& limits);

class CJsonLinesReader {
public:
    /// Fills `buffer` with up to `size` bytes; 0 at the end, -1 on a failure (errno says why).
    using Source = std::function<ptrdiff_t(char* buffer, size_t size)>;

    CJsonLinesReader(Source source, JsonLinesLimits limits);
    /// Lines from text already in memory.
    CJsonLinesReader(std::string_view text, JsonLinesLimits limits);

    /// Opens a file to read (a folder or a file that cannot be opened is refused at Next()).
    static CJsonLinesReader OpenFile(const std::string& path, JsonLinesLimits limits);

    /// The next line, parsed; false at the end of the input or on a fault (Error() says).
    bool Next(nlohmann::ordered_json& line);
    /// The number of the line Next() last read (from 1).
    int64_t LineNumber() const { return m_line; }
    /// "line N: reason", "cannot open (reason)" or similar; empty at a clean end.
    const std::string& Error() const { return m_error; }
    /// errno when the file could not be opened (a folder: EISDIR), else 0.
    int OpenError() const { return m_openError; }

private:
    bool NextLine(std::string_view& line);
    bool Fail(std::string reason);

    Source m_source;
    JsonLinesLimits m_limits;
    std::string m_buffer;  ///< bytes read from the source, from where the next line begins
    size_t m_start = 0;    ///< where the next line begins in m_buffer
    uint64_t m_total = 0;
    int64_t m_line = 0;
    bool m_ended = false;
    std::string m_error;
    int m_openError = 0;
    std::string_view m_text;  ///< for text in memory: the rest
    bool m_inMemory = false;
};
