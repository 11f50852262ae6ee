/*
 * Reads or writes values by name in a TinyXML tree, with one set of calls serving both directions:
 * an iterator stands on a group element, BeginGroup and EndGroup move it down and up, and the
 * value methods either append a child or look one up. While loading, anything absent or malformed
 * leaves the caller's value as it was, apart from counts. Saving builds the tree in memory and
 * touches the disk only in Save. The constructor also turns off white space condensing, a setting
 * TinyXML shares between all documents in the process.
 */
#include "xmlserializer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "path.h"
#include "win32/nativepath.h"
#include "xmldocument.h"

namespace KUTL {

namespace {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and the real pass keeps
    // the original.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

const char* SkipSpace(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f') ++text;
    return text;
}

// Whole-range integer parse of a leading number, as "%d" / "%u" would read
// it; false when there is no number or it does not fit.
bool ParseInteger(const char* text, long long minimum, long long maximum, long long* out) {
    text = SkipSpace(text);
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // strtoll reports overflow only through errno, hence the reset before it. Trailing text is
    // accepted, so "12abc" reads as 12, and "-1" with a minimum of 0 is refused instead of
    // wrapping. On failure the output stays untouched.
    if (end == text || errno == ERANGE || value < minimum || value > maximum) return false;
    *out = value;
    return true;
}

bool IsContainerGroup(const TiXmlElement* element) {
    const std::string& tag = element->ValueStr();
    return tag == "std::vector" || tag == "Array" || tag == "std::map";
}

// Element entries a container group holds (its children other than "count").
uint32_t ContainerEntries(const TiXmlElement* group) {
    uint32_t elements = 0;
    for (const TiXmlElement* child = group->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* name = child->Attribute("name");
        if (!name || std::strcmp(name, "count") != 0) ++elements;
    }
    // A map stores key and value as separate children, so five elements make two pairs and the odd
    // one is not counted.
    return group->ValueStr() == "std::map" ? elements / 2 : elements;
}

TiXmlElement* FindNamedChild(TiXmlNode* parent, const char* name) {
    if (!parent) return nullptr;
    for (TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
        TiXmlElement* element = child->ToElement();
        if (!element) continue;
        const char* attribute = element->Attribute("name");
        if (attribute && std::strcmp(attribute, name) == 0) return element;
    }
    return nullptr;
}

// Lookups in one container group that scan its children before an index is
// built: small containers (the usual case) never pay for one.
constexpr uint32_t kScannedLookups = 8;

}  // namespace

// First child element by "name" attribute, per container group.
class XMLSerializer::iterator::ChildIndexes {
public:
    // The first eight lookups in a group scan its children; the ninth fills the index, which later
    // ones reuse. Its keys point into the attribute text, so the group must not change once the
    // index exists.
    TiXmlElement* Find(TiXmlElement* group, const char* name) {
        Group& entry = m_groups[group];
        if (++entry.m_lookups <= kScannedLookups) return FindNamedChild(group, name);
        if (!entry.m_built) {
            for (TiXmlElement* child = group->FirstChildElement(); child; child = child->NextSiblingElement())
                if (const char* attribute = child->Attribute("name")) entry.m_first.emplace(attribute, child);
            entry.m_built = true;
        }
        const auto found = entry.m_first.find(name);
        return found == entry.m_first.end() ? nullptr : found->second;
    }

private:
    struct Group {
        uint32_t m_lookups = 0;
        bool m_built = false;
        // emplace keeps the first child of a name.
        std::unordered_map<std::string_view, TiXmlElement*> m_first;
    };
    std::unordered_map<const TiXmlElement*, Group> m_groups;
};

// ---- iterator ------------------------------------------------------------

bool XMLSerializer::iterator::IsLoading() { return m_loading && *m_loading; }

TiXmlElement* XMLSerializer::iterator::Element() const { return m_node ? m_node->ToElement() : nullptr; }

void XMLSerializer::iterator::WriteValue(const char* tag, const char* name, const std::string& text) {
    // Below a missing group, or when the cursor is no element, the value is dropped without an
    // error.
    TiXmlElement* parent = m_missingDepth == 0 ? Element() : nullptr;
    if (!parent) return;
    TiXmlElement* element = new TiXmlElement(tag);
    element->SetAttribute("name", name);
    TiXmlText* value = new TiXmlText(text);
    // The parser drops text that is only white space unless it is CDATA.
    if (!text.empty() && *SkipSpace(text.c_str()) == '\0') value->SetCDATA(true);
    // LinkEndChild gives the node to its parent, which deletes it later, so nothing here frees it.
    element->LinkEndChild(value);
    parent->LinkEndChild(element);
}

TiXmlElement* XMLSerializer::iterator::FindNamed(const char* name) {
    TiXmlElement* group = Element();
    if (!group || !IsContainerGroup(group)) return FindNamedChild(group, name);
    if (!m_indexes) m_indexes = std::make_shared<ChildIndexes>();
    return m_indexes->Find(group, name);
}

// Null covers a missing group, a missing element and one without text, and callers then keep the
// value they had. The pointer refers to the document's own text and lasts only as long as that
// node.
const char* XMLSerializer::iterator::ReadText(const char* name) {
    if (m_missingDepth > 0) return nullptr;
    TiXmlElement* element = FindNamed(name);
    if (!element || !element->FirstChild()) return nullptr;
    const TiXmlText* text = element->FirstChild()->ToText();
    return text ? text->Value() : nullptr;
}

void XMLSerializer::iterator::String(const char* name, std::string* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("string", name, *value);
        return;
    }
    if (m_missingDepth > 0) return;
    TiXmlElement* element = FindNamed(name);
    if (!element) return;
    // An element without text holds the empty string.
    const TiXmlText* text = element->FirstChild() ? element->FirstChild()->ToText() : nullptr;
    // A first child of another kind, such as a comment, leaves the value alone; only a childless
    // element clears it.
    if (text)
        *value = text->ValueStr();
    else if (!element->FirstChild())
        value->clear();
}

void XMLSerializer::iterator::Double(const char* name, double* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("double", name, Format("%f", *value));
        return;
    }
    const char* text = ReadText(name);
    if (!text) return;
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    if (end != text) *value = parsed;
}

void XMLSerializer::iterator::Float(const char* name, float* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("float", name, Format("%f", static_cast<double>(*value)));
        return;
    }
    const char* text = ReadText(name);
    if (!text) return;
    char* end = nullptr;
    float parsed = std::strtof(text, &end);
    if (end != text) *value = parsed;
}

void XMLSerializer::iterator::Unsigned(const char* name, uint32_t* value, const MetaMember* member) {
    if (!IsLoading()) {
        WriteValue("unsigned", name, Format("%u", *value));
        return;
    }
    // A container's count never exceeds the entries the document holds, so a
    // count from a file cannot make the reader reserve or read more.
    const bool isCount = member == nullptr && std::strcmp(name, "count") == 0;
    // Under a missing group other values keep their defaults, but a count must become 0 or the
    // caller would loop over entries that are not there.
    if (isCount && m_missingDepth > 0) {
        *value = 0;
        return;
    }
    const char* text = ReadText(name);
    long long parsed = 0;
    if (text && ParseInteger(text, 0, UINT32_MAX, &parsed)) *value = static_cast<uint32_t>(parsed);
    // The limit applies even when no count was read: a value of 10 left by the caller in a group
    // of 3 entries becomes 3.
    TiXmlElement* group = Element();
    if (isCount && group && IsContainerGroup(group)) {
        uint32_t entries = ContainerEntries(group);
        if (*value > entries) *value = entries;
    }
}

void XMLSerializer::iterator::UnsignedLong(const char* name, uint32_t* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("long_unsigned", name, Format("%u", *value));
        return;
    }
    const char* text = ReadText(name);
    long long parsed = 0;
    if (text && ParseInteger(text, 0, UINT32_MAX, &parsed)) *value = static_cast<uint32_t>(parsed);
}

void XMLSerializer::iterator::Long(const char* name, int32_t* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("long_int", name, Format("%d", *value));
        return;
    }
    const char* text = ReadText(name);
    long long parsed = 0;
    if (text && ParseInteger(text, INT32_MIN, INT32_MAX, &parsed)) *value = static_cast<int32_t>(parsed);
}

void XMLSerializer::iterator::Int(const char* name, int32_t* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("int", name, Format("%d", *value));
        return;
    }
    const char* text = ReadText(name);
    long long parsed = 0;
    if (text && ParseInteger(text, INT32_MIN, INT32_MAX, &parsed)) *value = static_cast<int32_t>(parsed);
}

void XMLSerializer::iterator::Bool(const char* name, bool* value, const MetaMember*) {
    if (!IsLoading()) {
        WriteValue("bool", name, *value ? "true" : "false");
        return;
    }
    const char* text = ReadText(name);
    if (!text) return;
    text = SkipSpace(text);
    // Only the first letter after white space decides, and text starting with anything but a
    // lower-case t or f changes nothing.
    if (*text == 't')
        *value = true;
    else if (*text == 'f')
        *value = false;
}

void XMLSerializer::iterator::BeginGroup(const char* name, const char* typeName, const MetaMember*, void*) {
    // Once a group is missing, deeper ones are only counted and the cursor stays put. Two nested
    // misses raise the depth to 2, and two EndGroup calls bring it back to 0 with the cursor still
    // on the last group found.
    if (m_missingDepth > 0 || !Element()) {
        ++m_missingDepth;
        return;
    }
    if (IsLoading()) {
        TiXmlElement* child = FindNamed(name);
        if (child)
            m_node = child;
        else
            ++m_missingDepth;
        return;
    }
    TiXmlElement* child = new TiXmlElement(typeName);
    child->SetAttribute("name", name);
    m_node->LinkEndChild(child);
    m_node = child;
}

// Each BeginGroup needs one matching call, found or not; an extra one would climb above the
// starting element.
void XMLSerializer::iterator::EndGroup() {
    if (m_missingDepth > 0) {
        --m_missingDepth;
        return;
    }
    if (m_node) m_node = m_node->Parent();
}

// A failed search leaves the cursor null instead of raising the missing depth, so EndGroup cannot
// bring it back.
void XMLSerializer::iterator::FindChild(const std::string& name) { m_node = FindNamedChild(m_node, name.c_str()); }

// Works like a postfix increment: the copy returned still stands on the old node. The next sibling
// may be a text or comment node, for which GetName is empty.
XMLSerializer::iterator XMLSerializer::iterator::Next() {
    iterator current = *this;
    if (m_node) m_node = m_node->NextSibling();
    return current;
}

std::string XMLSerializer::iterator::GetValue() const { return m_node ? m_node->ValueStr() : std::string(); }

std::string XMLSerializer::iterator::GetName() const {
    TiXmlElement* element = Element();
    const char* name = element ? element->Attribute("name") : nullptr;
    return name ? std::string(name) : std::string();
}

// ---- document ------------------------------------------------------------

XMLSerializer::XMLSerializer(const std::string& folder, const std::string& name, bool loading)
    : m_loading(loading), m_folder(folder), m_name(name) {
    // String values keep their spaces.
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (loading) {
        std::string error;
        const XmlRead read = LoadXmlDocument(*this, GetFileName(), &error, true);
        if (read == XmlRead::kRefused) m_readError = error;
        // Iterators keep the address of this object's m_loading, so they must not outlive the
        // serializer. Without a loaded document the cursor is null and lookups find nothing.
        m_first = iterator(read == XmlRead::kLoaded ? RootElement() : nullptr, &m_loading);
    } else {
        LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
        m_first = iterator(LinkEndChild(new TiXmlElement("Start")), &m_loading);
    }
    m_second = iterator(nullptr, &m_loading);
}

// The folder must already end in a separator, since none is added: "data\" and "car" give
// "data\car\car.xml".
std::string XMLSerializer::GetFileName() const { return m_folder + m_name + "\\" + m_name + ".xml"; }

bool XMLSerializer::Save() {
    Path folder(m_folder + m_name + "\\");
    if (!folder.Exists()) folder.CreateDirectory();
    std::FILE* file = std::fopen(win32::ToNativePath(GetFileName()).c_str(), "w");
    if (!file) return false;
    bool written = SaveFile(file);
    // fclose writes out what is still buffered, so its result counts too, and it stands first so
    // the file is closed even after a failed write.
    written = (std::fclose(file) == 0) && written;
    return written;
}

std::string XMLSerializer::ToString() const {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    Accept(&printer);
    return printer.Str();
}

}  // namespace KUTL
