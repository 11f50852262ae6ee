#pragma once
// XML serializer: one TinyXML document per object, stored as
// folder + name + "\" + name + ".xml" (folder ends with its separator).
//
// Values are elements tagged by their type ("bool", "int", "unsigned",
// "long_int", "long_unsigned", "float", "double", "string") with a "name"
// attribute and one text child; groups are elements tagged by their type name.
// Reading finds children by their "name" attribute, so order does not matter
// (the first child with the name counts); whatever is missing keeps the
// target's value. Elements of a container group are found through an index
// of its children once it is walked, so reading is linear in the document's
// size. White space in text is kept.

#include <cstdint>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "iserializer.h"

namespace KUTL {

class XMLSerializer : public TiXmlDocument {
public:
    // The ISerializer over one node of the document; no node = end marker.
    class iterator : public ISerializer {
    public:
        iterator() = default;
        iterator(TiXmlNode* node, bool* loading) : m_node(node), m_loading(loading) {}

        bool IsLoading() override;
        void String(const char* name, std::string* value, const MetaMember* member) override;
        void Double(const char* name, double* value, const MetaMember* member) override;
        void Float(const char* name, float* value, const MetaMember* member) override;
        void Unsigned(const char* name, uint32_t* value, const MetaMember* member) override;
        void UnsignedLong(const char* name, uint32_t* value, const MetaMember* member) override;
        void Long(const char* name, int32_t* value, const MetaMember* member) override;
        void Int(const char* name, int32_t* value, const MetaMember* member) override;
        void Bool(const char* name, bool* value, const MetaMember* member) override;
        void BeginGroup(const char* name, const char* typeName, const MetaMember* member, void* object) override;
        void EndGroup() override;

        // Moves to the first child element whose "name" attribute equals name
        // exactly; the end marker when there is none.
        void FindChild(const std::string& name);
        // A copy at the current node; this iterator moves to the next sibling.
        iterator Next();
        // The current node's value (an element's tag); empty at the end marker.
        std::string GetValue() const;
        // The current element's "name" attribute; empty when it has none.
        std::string GetName() const;

        TiXmlNode* GetNode() const { return m_node; }
        bool operator==(const iterator& other) const { return m_node == other.m_node; }

    private:
        TiXmlElement* Element() const;
        // The current element's first child element called name, or null.
        TiXmlElement* FindNamed(const char* name);
        void WriteValue(const char* tag, const char* name, const std::string& text);
        // The text of the child element called name, or null.
        const char* ReadText(const char* name);

        class ChildIndexes;

        TiXmlNode* m_node = nullptr;
        bool* m_loading = nullptr;
        // Per container group walked so far; shared by copies of an iterator.
        std::shared_ptr<ChildIndexes> m_indexes;
        // Depth of groups opened while reading that the document lacks.
        int m_missingDepth = 0;
    };

    // Loading: reads the document file through the guarded XML read
    // (xmldocument.h) and points the first iterator at the root element (end
    // marker when the file is missing, refused, does not parse or has no root
    // after the declaration). Writing: a new document with the declaration
    // and the root "Start".
    XMLSerializer(const std::string& folder, const std::string& name, bool loading);
    XMLSerializer(const XMLSerializer&) = delete;
    XMLSerializer& operator=(const XMLSerializer&) = delete;

    iterator GetIterator() const { return m_first; }
    // The end marker, to end walks over children.
    iterator GetSecondIterator() const { return m_second; }

    // Creates folder + name + "\" with its parents when missing, then writes
    // the document (four-space indentation). True when it was written.
    bool Save();
    // The whole document, indented by four spaces, lines ended by "\n".
    std::string ToString() const;

    // folder + name + "\" + name + ".xml".
    std::string GetFileName() const;
    // Why a file that exists was not read (not a regular file, too large,
    // nested too deep); empty otherwise. A parse failure is in Error*().
    const std::string& GetReadError() const { return m_readError; }

private:
    bool m_loading;
    std::string m_folder;
    std::string m_name;
    std::string m_readError;
    iterator m_first;
    iterator m_second;
};

}  // namespace KUTL
