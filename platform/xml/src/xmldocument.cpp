#include "xml/xmldocument.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "win32/regularfile.h"

namespace xmllayer {

namespace {

// Zero bytes after the text: TinyXML steps at most four bytes from the last
// one it looks at.
constexpr size_t kPadding = 8;

// Walks a text the way TinyXML's parser does, without building anything:
// where TinyXML skips (comments, quoted values, multi-byte characters) the
// scan skips alike, so every element TinyXML enters is counted. Where TinyXML
// would stop with an error the scan stops too.
class XmlScan {
public:
    // utf8 false: every byte is one character throughout (TinyXML's legacy
    // and unknown encodings). utf8 true: UTF-8 from a byte-order mark, or
    // from the first declaration at document level on.
    XmlScan(std::string_view text, bool utf8) : m_text(text), m_switchToUtf8(utf8) {}

    XmlShape Run() {
        size_t p = 0;
        if (m_switchToUtf8 && StartsWith(p, "\xEF\xBB\xBF")) {
            m_utf8 = true;
            m_encodingKnown = true;
        }
        for (;;) {
            SkipSpace(p);
            if (End(p)) break;
            if (m_depth == 0) {
                if (At(p) != '<') break;  // text outside the root ends the parse
            } else if (At(p) != '<') {
                while (!End(p) && At(p) != '<') p = NextChar(p);
                continue;
            } else if (At(p + 1) == '/') {
                --m_depth;
                if (!SkipPast(p, p, ">")) break;
                continue;
            }
            if (!Node(p)) break;
        }
        return m_shape;
    }

private:
    bool End(size_t p) const { return p >= m_text.size(); }
    char At(size_t p) const { return End(p) ? '\0' : m_text[p]; }
    unsigned char Byte(size_t p) const { return static_cast<unsigned char>(At(p)); }
    static bool IsSpace(unsigned char c) { return std::isspace(c) || c == '\n' || c == '\r'; }
    bool IsNameStart(size_t p) const { return Byte(p) >= 127 || std::isalpha(Byte(p)) || At(p) == '_'; }
    bool IsNameChar(size_t p) const {
        const char c = At(p);
        return Byte(p) >= 127 || std::isalnum(Byte(p)) || c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool StartsWith(size_t p, const char* prefix, bool ignoreCase = false) const {
        for (size_t i = 0; prefix[i]; ++i) {
            const unsigned char a = Byte(p + i);
            const unsigned char b = static_cast<unsigned char>(prefix[i]);
            if (a == 0) return false;
            if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b) return false;
        }
        return true;
    }

    // One character as TinyXML reads text: a UTF-8 lead byte takes the
    // sequence's length whatever follows.
    size_t NextChar(size_t p) const {
        if (!m_utf8) return p + 1;
        const unsigned char c = Byte(p);
        if (c >= 0xC2 && c <= 0xDF) return p + 2;
        if (c >= 0xE0 && c <= 0xEF) return p + 3;
        if (c >= 0xF0 && c <= 0xF4) return p + 4;
        return p + 1;
    }

    void SkipSpace(size_t& p) const {
        while (!End(p)) {
            if (m_utf8 && (StartsWith(p, "\xEF\xBB\xBF") || StartsWith(p, "\xEF\xBF\xBE") ||
                           StartsWith(p, "\xEF\xBF\xBF"))) {
                p += 3;
            } else if (IsSpace(Byte(p))) {
                ++p;
            } else {
                break;
            }
        }
    }

    // Byte by byte from from to just after the next terminator; false when
    // there is none.
    bool SkipPast(size_t& p, size_t from, const char* terminator) const {
        const size_t found = m_text.find(terminator, std::min(from, m_text.size()));
        if (found == std::string_view::npos) return false;
        p = found + std::strlen(terminator);
        return true;
    }

    // A node starting at '<'; false where TinyXML's parse ends.
    bool Node(size_t& p) {
        if (StartsWith(p, "<?xml", true)) {
            p += 5;
            if (!Declaration(p)) return false;
            if (m_depth == 0 && !m_encodingKnown) {
                m_encodingKnown = true;
                m_utf8 = m_switchToUtf8;
            }
            return true;
        }
        if (StartsWith(p, "<!--")) return SkipPast(p, p + 4, "-->");
        if (StartsWith(p, "<![CDATA[")) return SkipPast(p, p + 9, "]]>");
        if (StartsWith(p, "<!") || !IsNameStart(p + 1)) return SkipPast(p, p + 1, ">");
        return Element(p);
    }

    bool Element(size_t& p) {
        ++m_depth;
        m_shape.m_depth = std::max(m_shape.m_depth, m_depth);
        for (++p; !End(p) && IsNameChar(p);) ++p;
        int attributes = 0;
        for (;;) {
            SkipSpace(p);
            if (End(p)) return false;
            if (At(p) == '/') {
                if (At(p + 1) != '>') return false;
                p += 2;
                --m_depth;
                return true;
            }
            if (At(p) == '>') {
                ++p;
                return true;
            }
            m_shape.m_attributes = std::max(m_shape.m_attributes, ++attributes);
            if (!Attribute(p)) return false;
        }
    }

    // name = "value", 'value' or an unquoted value.
    bool Attribute(size_t& p) {
        SkipSpace(p);
        if (End(p) || !IsNameStart(p)) return false;
        while (!End(p) && IsNameChar(p)) ++p;
        SkipSpace(p);
        if (At(p) != '=') return false;
        ++p;
        SkipSpace(p);
        if (End(p)) return false;
        const char quote = At(p);
        if (quote == '"' || quote == '\'') {
            for (++p; !End(p) && At(p) != quote;) p = NextChar(p);
            if (End(p)) return false;
            ++p;
        } else {
            for (; !End(p) && !IsSpace(Byte(p)) && At(p) != '/' && At(p) != '>'; ++p)
                if (At(p) == '"' || At(p) == '\'') return false;
        }
        return !End(p);
    }

    // After "<?xml": attributes it knows, other words skipped, up to '>'.
    bool Declaration(size_t& p) {
        while (!End(p)) {
            if (At(p) == '>') {
                ++p;
                return true;
            }
            SkipSpace(p);
            if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) ||
                StartsWith(p, "standalone", true)) {
                if (!Attribute(p)) return false;
            } else {
                while (!End(p) && At(p) != '>' && !IsSpace(Byte(p))) ++p;
            }
        }
        return false;
    }

    std::string_view m_text;
    bool m_switchToUtf8;
    bool m_utf8 = false;
    bool m_encodingKnown = false;
    int m_depth = 0;
    XmlShape m_shape;
};

// The text TinyXML's file load parses: up to the first NUL, "\r\n" and "\r"
// made "\n", followed by the padding.
std::string PreparedText(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::string prepared;
    prepared.reserve(text.size() + kPadding);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            prepared += text[i];
            continue;
        }
        prepared += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return prepared;
}

XmlRead Refuse(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return XmlRead::kRefused;
}

}  // namespace

XmlShape MeasureXml(std::string_view text) {
    const XmlShape legacy = XmlScan(text, false).Run();
    const XmlShape utf8 = XmlScan(text, true).Run();
    return {std::max(legacy.m_depth, utf8.m_depth), std::max(legacy.m_attributes, utf8.m_attributes)};
}

XmlRead ParseXmlDocument(TiXmlDocument& document, std::string_view text, std::string* error, bool legacyRetry) {
    document.Clear();
    std::string prepared = PreparedText(text);
    const XmlShape shape = MeasureXml(prepared);
    if (shape.m_depth > kMaxXmlDepth)
        return Refuse(error, "elements nest " + std::to_string(shape.m_depth) + " levels deep, more than the " +
                                 std::to_string(kMaxXmlDepth) + " allowed");
    if (shape.m_attributes > kMaxXmlAttributes)
        return Refuse(error, "an element has " + std::to_string(shape.m_attributes) +
                                 " attributes, more than the " + std::to_string(kMaxXmlAttributes) + " allowed");
    const size_t length = prepared.size();
    prepared.append(kPadding, '\0');

    document.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error() && legacyRetry && length > 0) {
        // A string in a single-byte code page (e.g. "caf\xE9") is read as the
        // lead byte of a UTF-8 sequence that swallows the markup after it.
        document.Clear();
        document.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    }
    if (!document.Error()) return XmlRead::kLoaded;
    if (error) *error = std::string(document.ErrorDesc()) + " (line " + std::to_string(document.ErrorRow()) + ")";
    document.Clear();
    return XmlRead::kMalformed;
}

XmlRead LoadXmlDocument(TiXmlDocument& document, const std::string& path, std::string* error, bool legacyRetry) {
    document.Clear();
    document.ClearError();
    std::string bytes;
    std::string reason;
    if (!win32::ReadRegularFile(path, bytes, kMaxXmlFileSize, &reason)) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        if (error) *error = reason;
        return missing ? XmlRead::kMissing : XmlRead::kRefused;
    }
    return ParseXmlDocument(document, bytes, error, legacyRetry);
}

}  // namespace xmllayer
