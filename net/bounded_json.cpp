/*
 * Scans the text once and counts the brackets open outside strings, so the check itself needs no
 * stack however deep the text nests.
 */
#include "net/bounded_json.h"

std::string CheckJsonBounds(std::string_view text, const JsonBounds& bounds)
{
    if (text.size() > bounds.maxBytes)
        return "too large (" + std::to_string(text.size()) + " bytes)";
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Raised before it is compared: with maxDepth 2, "[[" passes and "[[[" is refused.
            if (++depth > bounds.maxDepth)
                return "nested too deeply";
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return {};
}
