#pragma once
// The one way XML documents are read, by the platform layers and by the
// libraries above them (kelvoutils gives these their KUTL names). The file is read whole by our own code
// (a regular file only), cut at its first NUL and its line ends made "\n", as
// TinyXML's own file load does, then handed to TinyXML's in-memory parse with
// zero bytes after its end: TinyXML steps over a multi-byte UTF-8 sequence
// without looking for the end of the text, and the padding keeps such a step
// inside the buffer. Before parsing, a linear scan refuses documents that
// would drive TinyXML's recursive parse too deep or its attribute checks
// (quadratic per element) too long.

#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

namespace xmllayer {

// TinyXML parses one stack frame chain per open element; tens of thousands
// overflow the stack. The program's own documents nest a few levels per
// object (a level: root, entity, component, container, value, about ten),
// so 256 is far beyond them and costs well under a megabyte of stack.
inline constexpr int kMaxXmlDepth = 256;
// TinyXML compares each attribute with those before it on the same element.
// The program writes one attribute per element ("name").
inline constexpr int kMaxXmlAttributes = 256;
// The largest document read; levels written by the editor are a few
// megabytes at most.
inline constexpr size_t kMaxXmlFileSize = size_t{64} << 20;

// What TinyXML could reach parsing a text: an upper bound of its element
// nesting and of the attributes it reads on one element, under either
// encoding it may pick.
struct XmlShape {
    int m_depth = 0;
    int m_attributes = 0;
};
XmlShape MeasureXml(std::string_view text);

enum class XmlRead {
    kLoaded,
    kMissing,    // no file at the path
    kRefused,    // not a regular file, too large, too deep: *error says why
    kMalformed,  // TinyXML's parse failed: the document's Error*() say where
};

// Parses text into document (cleared first). With legacyRetry a text that
// does not parse as UTF-8 is parsed again byte for byte (single-byte code
// pages). The reason of a refusal or of a parse failure goes to *error.
XmlRead ParseXmlDocument(TiXmlDocument& document, std::string_view text, std::string* error = nullptr,
                         bool legacyRetry = false);
// Reads the file at path (Windows-style) and parses it as above.
XmlRead LoadXmlDocument(TiXmlDocument& document, const std::string& path, std::string* error = nullptr,
                        bool legacyRetry = false);

}  // namespace xmllayer
