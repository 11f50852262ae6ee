// The guarded XML read over any text, with the check that its nesting scan
// never counts less than what TinyXML's recursive parse enters.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "xmldocument.h"

namespace {

int Depth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, Depth(child));
    return node->ToElement() ? deepest + 1 : deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    std::string error;
    const KUTL::XmlRead read = KUTL::ParseXmlDocument(document, text, &error, true);
    if (read == KUTL::XmlRead::kLoaded && Depth(&document) > KUTL::kMaxXmlDepth) std::abort();

    // TinyXML alone, on text the scan lets through: what it builds never
    // nests deeper than the scan measured.
    std::string padded = text.substr(0, text.find('\0'));
    const int measured = KUTL::MeasureXml(padded).m_depth;
    if (measured > KUTL::kMaxXmlDepth) return 0;
    padded.append(8, '\0');
    for (TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_LEGACY}) {
        TiXmlDocument raw;
        raw.Parse(padded.c_str(), nullptr, encoding);
        if (Depth(&raw) > measured) std::abort();
    }
    return 0;
}
