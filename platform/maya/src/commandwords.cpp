/*
 * Walks the text once with a single index and sorts what it meets by its first character: a blank
 * is skipped, a ';' ends the command, a quote opens a string and anything else starts a bare word.
 * On failure the list still holds the words found before the error.
 */
#include "commandwords.h"

namespace MayaStandIn {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool SplitCommand(const std::string& text, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (IsBlank(c)) {
            ++at;
        } else if (c == ';') {
            for (++at; at < text.size(); ++at) {
                if (!IsBlank(text[at])) {
                    error = "Only one command may be given";
                    return false;
                }
            }
        } else if (c == '"') {
            std::string word;
            bool closed = false;
            for (++at; at < text.size() && !closed; ++at) {
                char d = text[at];
                if (d == '"') {
                    closed = true;
                } else if (d == '\\' && at + 1 < text.size()) {
                    // The escaped character is consumed here, so \" does not close the string; an
                    // unlisted escape such as \q yields just q.
                    const char e = text[++at];
                    word += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "Unterminated string";
                return false;
            }
            words.push_back(std::move(word));
        } else {
            std::string word;
            // A quote also ends a bare word, so a"b" gives two words, a and b.
            for (; at < text.size() && !IsBlank(text[at]) && text[at] != ';' && text[at] != '"'; ++at) word += text[at];
            words.push_back(std::move(word));
        }
    }
    return true;
}

}  // namespace MayaStandIn
