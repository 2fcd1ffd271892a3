/*
 * Reads JSON values one per line, from text in memory or from a source function, within limits on
 * line length, total size and shape. Next gets a line from NextLine, lets ShapeFault scan the raw
 * text, and then parses it. A failure in the reader goes through its Fail, which stores the reason
 * and ends the reading, so Next returns false both at the end and on an error, and the stored
 * reason tells them apart.
 */
#include "match/json_lines.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kQuoteChars = 80;
constexpr size_t kReadBlock = size_t{1} << 16;

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

/// The text cut to at most `limit` bytes without splitting a UTF-8 character.
std::string_view Cut(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back until the first
    // byte left out starts one. With limit 4 and "abc" plus a two-byte character, text[4] is a
    // continuation and the result is "abc".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

void json_lines::Fail(std::string reason)
{
    throw BadLine{std::move(reason)};
}

const Json& json_lines::Field(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        Fail(std::string("missing \"") + key + "\"");
    // Reached just when the key was found, because Fail throws. A value that is not an object also
    // ends in Fail, as find then gives end().
    return *it;
}

std::string QuoteForMessage(const Json& value)
{
    std::string text;
    if (value.is_string()) {
        // Only the start of a long string is dumped, however long it is.
        const std::string& s = value.get_ref<const std::string&>();
        // With the default error handler, dump would throw on invalid UTF-8; here such bytes are
        // replaced.
        text = Json(std::string(Cut(s, kQuoteChars - 8)))
                   .dump(-1, ' ', false, Json::error_handler_t::replace);
        // The dots go inside the closing quote: 72 plain bytes, two quotes and three dots make 77.
        if (s.size() > kQuoteChars - 8)
            text.insert(text.size() - 1, "...");
    } else {
        text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    if (text.size() <= kQuoteChars)
        return text;
    return std::string(Cut(text, kQuoteChars - 3)) + "...";
}

std::string ShapeFault(std::string_view text, const JsonLinesLimits& limits)
{
    // Per open list or object: whether it is an object, and the commas met in it so far.
    std::vector<std::pair<bool, int64_t>> open;
    // Counts one at the start and one for each opening bracket and comma: [1,2] gives 3, the list
    // and its two numbers. An empty list counts one too many, so the count never falls short for
    // valid JSON.
    int64_t values = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped character is skipped, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (static_cast<int64_t>(open.size()) >= limits.maxDepth)
                return "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
            open.emplace_back(c == '{', 0);
            ++values;
        } else if (c == ']' || c == '}') {
            // Stray or mismatched brackets are left for the parser to refuse.
            if (!open.empty())
                open.pop_back();
        } else if (c == ',') {
            ++values;
            // An object has one member more than commas: with maxMembers 3, the third comma is the
            // fault. Lists are bounded by maxValues alone.
            if (!open.empty() && open.back().first && ++open.back().second >= limits.maxMembers)
                return "an object with more than " + std::to_string(limits.maxMembers) + " members";
        }
        if (values > limits.maxValues)
            return "more than " + std::to_string(limits.maxValues) + " values";
    }
    return {};
}

CJsonLinesReader::CJsonLinesReader(Source source, JsonLinesLimits limits)
    : m_source(std::move(source)), m_limits(limits)
{}

// Keeps a view, so the caller's text must outlive the reader and the lines it gives.
CJsonLinesReader::CJsonLinesReader(std::string_view text, JsonLinesLimits limits)
    : m_limits(limits), m_text(text), m_inMemory(true)
{
    if (text.size() > limits.maxTotalBytes)
        Fail("larger than " + std::to_string(limits.maxTotalBytes) + " bytes");
}

CJsonLinesReader CJsonLinesReader::OpenFile(const std::string& path, JsonLinesLimits limits)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        CJsonLinesReader reader(std::string_view(), limits);
        reader.m_openError = errno;
        reader.Fail("cannot open (" + ErrorText(reader.m_openError) + ")");
        return reader;
    }
    // Copies of the source function share this descriptor, which is closed when the last of them
    // goes.
    const auto file = std::shared_ptr<int>(new int(fd), [](const int* f) {
        ::close(*f);
        delete f;
    });
    CJsonLinesReader reader(
        [file](char* buffer, size_t size) -> ptrdiff_t {
            for (;;) {
                const ssize_t got = ::read(*file, buffer, size);
                if (got >= 0 || errno != EINTR)
                    return got;
            }
        },
        limits);
    struct stat info {};
    // Opening a folder for reading succeeds, so it is caught here and not at the first read. Size
    // is checked for regular files; other sources run into the total limit in NextLine.
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            reader.m_openError = EISDIR;
            reader.Fail("cannot open (" + ErrorText(EISDIR) + ")");
        } else if (S_ISREG(info.st_mode) &&
                   static_cast<uint64_t>(info.st_size) > limits.maxTotalBytes) {
            reader.Fail("larger than " + std::to_string(limits.maxTotalBytes) + " bytes");
        }
    }
    return reader;
}

bool CJsonLinesReader::Fail(std::string reason)
{
    if (m_error.empty())
        m_error = std::move(reason);
    m_ended = true;
    return false;
}

bool CJsonLinesReader::NextLine(std::string_view& line)
{
    if (m_ended)
        return false;
    const auto tooLong = [this] {
        return Fail("line " + std::to_string(m_line + 1) + " is longer than " +
                    std::to_string(m_limits.maxLineBytes) + " bytes");
    };
    if (m_inMemory) {
        if (m_text.empty()) {
            m_ended = true;
            return false;
        }
        const size_t end = std::min(m_text.find('\n'), m_text.size());
        if (end > m_limits.maxLineBytes)
            return tooLong();
        line = m_text.substr(0, end);
        // The min covers a last line without a line end, where end + 1 would pass the end of the
        // text.
        m_text.remove_prefix(std::min(end + 1, m_text.size()));
        ++m_line;
        return true;
    }

    // The previous line is a view into this buffer, so it is dropped only now; a line is valid
    // until the next call.
    m_buffer.erase(0, m_start);
    m_start = 0;
    size_t searched = 0;
    for (;;) {
        const size_t end = m_buffer.find('\n', searched);
        if (end != std::string::npos) {
            if (end > m_limits.maxLineBytes)
                return tooLong();
            line = std::string_view(m_buffer).substr(0, end);
            m_start = end + 1;
            ++m_line;
            return true;
        }
        if (m_buffer.size() > m_limits.maxLineBytes)
            return tooLong();
        searched = m_buffer.size();
        // With a line limit of 100, a read asks for 101 bytes, room for the longest line and its
        // end, and the buffer never passes 201.
        const size_t block = std::min(kReadBlock, m_limits.maxLineBytes + 1);
        m_buffer.resize(searched + block);
        const ptrdiff_t got = m_source(m_buffer.data() + searched, block);
        if (got < 0) {
            // Saved first, as later calls may change errno.
            const int error = errno;
            m_buffer.clear();
            return Fail("read error (" + ErrorText(error) + ")");
        }
        m_buffer.resize(searched + static_cast<size_t>(got));
        m_total += static_cast<uint64_t>(got);
        if (m_total > m_limits.maxTotalBytes) {
            m_buffer.clear();
            return Fail("larger than " + std::to_string(m_limits.maxTotalBytes) + " bytes");
        }
        if (got == 0) {
            m_ended = true;
            if (m_buffer.empty())
                return false;
            line = m_buffer;  // the last line, without its line end
            m_start = m_buffer.size();
            ++m_line;
            return true;
        }
    }
}

bool CJsonLinesReader::Next(Json& json)
{
    std::string_view line;
    if (!NextLine(line))
        return false;
    const std::string where = "line " + std::to_string(m_line) + ": ";
    if (const std::string fault = ShapeFault(line, m_limits); !fault.empty())
        return Fail(where + fault);
    try {
        // An empty line is not skipped but fails as bad JSON. When parsing throws, `json` keeps
        // its former value. The parse_error handler must come first, since that type derives from
        // Json::exception.
        json = Json::parse(line);
    } catch (const Json::parse_error& e) {
        return Fail(where + "bad JSON at byte " + std::to_string(e.byte));
    } catch (const Json::exception&) {
        return Fail(where + "bad JSON (a number out of range)");  // 1e999 and the like
    }
    return true;
}
