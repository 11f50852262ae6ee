#pragma once
// Builds a property page from type metadata: a walk through an object's
// members that makes one grid row per value instead of writing a file.
//
// Groups typed "ReferenceObject", "EngineObject" or "Component" show nothing.
// A "Color" group, and a group whose member is tagged "isColorVector", show
// as one colour row. Any other group shows as a category labelled by its type
// (made unique on the page) and valued with its name. Value rows are
// labelled by their name, made unique by appended spaces; a row's name is
// its label. An unsigned value without a member record (a container's count)
// makes no row. Each value row gets a binding to the value's address with
// the handler of its kind.
//
// Values the walk hands over as copies (a map's keys, the elements of a
// vector of bools) are shown read-only and unbound: their addresses do not
// outlive the walk.
//
// Without a page the walk makes nothing and only takes the layout.

#include <cstdint>
#include <vector>

#include "iserializer.h"
#include "kelvopointer.h"
#include "propertybinding.h"

class wxPGProperty;
class wxPropertyGridPage;

namespace KENG {
class Component;
class Entity;
}

namespace KEDT {

// What a page's rows point into, in walk order: every bound value's address,
// every group's object and every container's element count. A page whose
// object no longer gives the layout it was built from must be rebuilt before
// any row is read.
using InspectorLayout = std::vector<uintptr_t>;

class InspectorSerializer : public KUTL::ISerializer {
public:
    // Rows appended below the page's root, bindings appended to the list
    // (both may be null for a layout walk); the bindings' edits recorded
    // through the target (may be null).
    InspectorSerializer(wxPropertyGridPage* page, PropertyBindingList* bindings, PropertyEditTarget* target);

    // The entity as the inspector shows it: one category typed by the
    // entity's meta type holding its members, then one category per
    // component in the fixed component order. The entity owns its members'
    // rows, each component its own; the entity's own name row is read-only
    // (a rename must go through the engine's name map).
    void SerializeEntity(KENG::Entity& entity);
    // An engine object whose group, opened with no member record at the
    // object's address, owns the value rows inside it.
    void AddOwner(const KUTL::KelvoPointer<KENG::EngineObject>& object);
    // A component not attached to any entity, as the entity's walk shows its
    // own: one category typed by the component's meta type, owning its rows.
    void SerializeComponent(KENG::Component& component);

    const InspectorLayout& GetLayout() const { return m_layout; }

    bool IsLoading() override { return false; }
    void String(const char* name, std::string* value, const KUTL::MetaMember* member) override;
    void Double(const char* name, double* value, const KUTL::MetaMember* member) override;
    void Float(const char* name, float* value, const KUTL::MetaMember* member) override;
    void Unsigned(const char* name, uint32_t* value, const KUTL::MetaMember* member) override;
    void UnsignedLong(const char* name, uint32_t* value, const KUTL::MetaMember* member) override;
    void Long(const char* name, int32_t* value, const KUTL::MetaMember* member) override;
    void Int(const char* name, int32_t* value, const KUTL::MetaMember* member) override;
    void Bool(const char* name, bool* value, const KUTL::MetaMember* member) override;
    void BeginGroup(const char* name, const char* typeName, const KUTL::MetaMember* member, void* object) override;
    void EndGroup() override;

private:
    enum class Kind { Plain, Vector, Map };
    // What an open group changed, restored at its end.
    struct Group {
        Kind kind = Kind::Plain;
        PropertyOwner owner;
        AfterWrite afterWrite = nullptr;
        bool copied = false;
    };

    // Whether a value of that name, handed over without a member record,
    // is a copy made by the walk.
    bool IsCopy(const char* name, bool isBool) const;
    // The row appended under the current parent with its binding (none for
    // copies, which are read-only); takes the row over.
    void AddRow(wxPGProperty* row, void* value, PropertyBinding::Handler handler, bool copy);
    void AddColourRow(const char* name, void* value, PropertyBinding::Handler handler, uint8_t r, uint8_t g,
                      uint8_t b, uint8_t a, bool withAlpha);
    void Record(const void* address) { m_layout.push_back(reinterpret_cast<uintptr_t>(address)); }

    wxPropertyGridPage* m_page;
    wxPGProperty* m_parent = nullptr;
    bool m_skipping = false;
    int m_skipDepth = 0;
    PropertyBindingList* m_bindings;
    PropertyEditTarget* m_target;

    std::vector<KUTL::KelvoPointer<KENG::EngineObject>> m_owners;
    PropertyOwner m_owner;
    AfterWrite m_afterWrite = nullptr;
    bool m_copied = false;
    std::vector<Group> m_groups;
    const std::string* m_readOnlyName = nullptr;
    InspectorLayout m_layout;
};

// The entity's layout as InspectorSerializer::SerializeEntity takes it.
InspectorLayout TakeInspectorLayout(KENG::Entity& entity);

}  // namespace KEDT
