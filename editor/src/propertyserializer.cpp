/*
 * Fills a property grid page by walking the metadata of an entity or a component, turning groups
 * into categories and values into rows. BeginGroup and EndGroup keep a stack, so the owner, the
 * after-write hook and the copy state of the enclosing group return when a group closes. Rows for
 * real members get a binding with the value's address, handler and owner, which later edits and
 * refreshes work through. Without a page the same walk builds no rows and serves to take the
 * layout. Owners have to be registered before their groups open.
 */
#include "propertyserializer.h"

#include <cstring>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "colourconversion.h"
#include "metamember.h"
#include "metatype.h"
#include "propertypage.h"
#include "propgridchangecommand.h"

#include "components/transform.h"
#include "engine/entity.h"

namespace KEDT {

namespace {

// A member write bypasses the transform's setters: the value is applied
// through them, so a body moves with it and the change is reported.
void ApplyTranslation(KENG::EngineObject* owner) {
    auto* transform = dynamic_cast<KENG::Transform*>(owner);
    if (!transform) return;
    const KMAT::Vector3 translation = transform->m_translation;
    // The member already holds the new value at this point, so the dirty flag is raised here and
    // the setter is then called with that same value.
    transform->m_translationDirty = true;
    transform->SetTranslation(translation);
}

// The counterpart of ApplyTranslation for rows under a transform's m_rotation.
void ApplyRotation(KENG::EngineObject* owner) {
    auto* transform = dynamic_cast<KENG::Transform*>(owner);
    if (!transform) return;
    const KMAT::Quaternion rotation = transform->m_rotation;
    transform->m_rotationDirty = true;
    transform->SetRotation(rotation);
}

bool EndsWith(const char* text, const char* tail) {
    const std::size_t length = std::strlen(text);
    const std::size_t tailLength = std::strlen(tail);
    // The length test comes first so that the pointer never lands before the start of the text.
    // For "FirstKey" and "Key" the comparison starts at index 8 - 3 = 5.
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

}  // namespace

InspectorSerializer::InspectorSerializer(wxPropertyGridPage* page, PropertyBindingList* bindings,
                                         PropertyEditTarget* target)
    : m_page(page), m_parent(page ? page->GetRoot() : nullptr), m_bindings(bindings), m_target(target) {}

void InspectorSerializer::AddOwner(const KUTL::KelvoPointer<KENG::EngineObject>& object) {
    if (object) m_owners.push_back(object);
}

void InspectorSerializer::SerializeEntity(KENG::Entity& entity) {
    // The entity and its components are registered before the first group opens, because
    // BeginGroup searches this list to find who owns the rows it is about to add.
    AddOwner(entity.m_self);
    for (const KUTL::KelvoPointer<KENG::Component>& component : entity.m_componentVector)
        if (component) AddOwner(component->m_self);
    // Marks the name by its address, so that String can make this one row read-only.
    m_readOnlyName = &entity.m_name;
    KUTL::MetaType* meta = entity.GetMeta();
    const std::string typeName = meta->GetName();
    const std::string name = entity.m_name;
    // The cast matters because the pointer becomes a void*: BeginGroup compares it with the
    // address of an EngineObject, and a base class can sit at another address than the Entity.
    BeginGroup(name.c_str(), typeName.c_str(), nullptr, static_cast<KENG::EngineObject*>(&entity));
    meta->Serialize(&entity, *this);
    entity.SerializeComponents(*this);
    EndGroup();
    m_readOnlyName = nullptr;
}

void InspectorSerializer::SerializeComponent(KENG::Component& component) {
    AddOwner(component.m_self);
    KUTL::MetaType* meta = component.GetMeta();
    const std::string name = meta->GetName();
    BeginGroup(name.c_str(), name.c_str(), nullptr, &component);
    meta->Serialize(&component, *this);
    EndGroup();
}

// Tells whether a value must be treated as a copy rather than as storage that can be edited. Map
// keys are constant inside their map, and a std::vector<bool> has no bool elements whose address
// could be taken. Everything within a copied group counts as a copy too.
bool InspectorSerializer::IsCopy(const char* name, bool isBool) const {
    if (m_copied) return true;
    if (m_groups.empty()) return false;
    const Kind kind = m_groups.back().kind;
    return (kind == Kind::Map && EndsWith(name, "Key")) || (kind == Kind::Vector && isBool);
}

// Takes over the row: the page owns it once appended, and without a page it is deleted here. A
// copy is shown read-only, is not recorded and gets no binding, since its address must not be
// written to later.
void InspectorSerializer::AddRow(wxPGProperty* row, void* value, PropertyBinding::Handler handler, bool copy) {
    if (!copy) Record(value);
    if (!m_page) {
        delete row;
        return;
    }
    m_page->AppendIn(m_parent, row);
    if (copy) {
        m_page->SetPropertyReadOnly(row, true, wxPG_DONT_RECURSE);
        return;
    }
    if (!m_bindings) return;
    m_bindings->push_back(PropertyBinding{value, handler, m_owner, m_afterWrite, m_target});
    // The row keeps a pointer into the list, so the list must not move its elements when it grows
    // and must outlive the rows.
    row->SetClientData(&m_bindings->back());
}

void InspectorSerializer::String(const char* name, std::string* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row = nullptr;
    if (m_page) row = new wxStringProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, wxString::FromUTF8(*value));
    AddRow(row, value, &OnStringChanged, copy);
    // The name row keeps its binding although it is read-only, so a refresh can still show a
    // changed name.
    if (row && value == m_readOnlyName && member) m_page->SetPropertyReadOnly(row, true, wxPG_DONT_RECURSE);
}

void InspectorSerializer::Double(const char* name, double* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row = m_page ? new wxFloatProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, *value) : nullptr;
    AddRow(row, value, &OnDoubleChanged, copy);
}

void InspectorSerializer::Float(const char* name, float* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row =
        m_page ? new wxFloatProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, static_cast<double>(*value))
               : nullptr;
    AddRow(row, value, &OnFloatChanged, copy);
}

// A count gets no row but does enter the layout, so a vector that goes from 3 to 4 elements yields
// a different layout.
void InspectorSerializer::Unsigned(const char* name, uint32_t* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    if (!member) {
        // A container's count (or an element or key passed like one): no row.
        m_layout.push_back(*value);
        return;
    }
    wxPGProperty* row =
        m_page ? new wxUIntProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, static_cast<unsigned long>(*value))
               : nullptr;
    AddRow(row, value, &OnUnsignedChanged, false);
}

void InspectorSerializer::UnsignedLong(const char* name, uint32_t* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row =
        m_page ? new wxUIntProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, static_cast<unsigned long>(*value))
               : nullptr;
    AddRow(row, value, &OnUnsignedLongChanged, copy);
}

void InspectorSerializer::Long(const char* name, int32_t* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row =
        m_page ? new wxIntProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, static_cast<long>(*value)) : nullptr;
    AddRow(row, value, &OnLongChanged, copy);
}

void InspectorSerializer::Int(const char* name, int32_t* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, false);
    wxPGProperty* row =
        m_page ? new wxIntProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, static_cast<long>(*value)) : nullptr;
    AddRow(row, value, &OnIntChanged, copy);
}

void InspectorSerializer::Bool(const char* name, bool* value, const KUTL::MetaMember* member) {
    if (m_skipping) return;
    const bool copy = !member && IsCopy(name, true);
    wxPGProperty* row = nullptr;
    if (m_page) row = new wxBoolProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, *value);
    AddRow(row, value, &OnBoolChanged, copy);
    if (row) row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
}

// Adds one row for a whole colour. BeginGroup has already switched skipping on when it calls this,
// so m_skipping is not tested here as it is in the other value methods.
void InspectorSerializer::AddColourRow(const char* name, void* value, PropertyBinding::Handler handler, uint8_t r,
                                       uint8_t g, uint8_t b, uint8_t a, bool withAlpha) {
    const bool copy = m_copied;
    wxPGProperty* row = nullptr;
    if (m_page) row = new wxColourProperty(UniquePropertyLabel(m_page, name), wxPG_LABEL, wxColour(r, g, b, a));
    // With alpha, the row's editor keeps the colour's own alpha.
    if (row && withAlpha) row->SetAttribute(wxPG_COLOUR_HAS_ALPHA, true);
    AddRow(row, value, handler, copy);
}

void InspectorSerializer::BeginGroup(const char* name, const char* typeName, const KUTL::MetaMember* member,
                                     void* object) {
    const Kind parentKind = m_groups.empty() ? Kind::Plain : m_groups.back().kind;
    // The outer state is saved before anything changes it, and on every path, because EndGroup
    // pops one entry for each call.
    m_groups.push_back(Group{Kind::Plain, m_owner, m_afterWrite, m_copied});
    if (m_skipping) {
        ++m_skipDepth;
        return;
    }
    // A map key that is itself an object makes its whole group a copy, down to the nested values.
    if (!member && parentKind == Kind::Map && EndsWith(name, "Key")) m_copied = true;
    const std::string type = typeName;
    // Groups of these base types get neither category nor rows. Skipping lasts until the matching
    // EndGroup, and m_skipDepth counts the groups opened in between.
    if (type == "ReferenceObject" || type == "EngineObject" || type == "Component") {
        m_skipping = true;
        ++m_skipDepth;
        return;
    }
    // The colour appears as a single row, so the group is skipped to keep its separate components
    // from getting rows of their own.
    if (type == "Color" && object) {
        m_skipping = true;
        ++m_skipDepth;
        const ColourBytes bytes = BytesFromColor(*static_cast<const KelvoGFX::Color*>(object));
        AddColourRow(name, object, &OnColorChanged, bytes.r, bytes.g, bytes.b, bytes.a, true);
        return;
    }
    // A vector marked as a colour is handled the same way, but without alpha: the row is given
    // 255.
    if (member && member->IsColorVector() && object) {
        m_skipping = true;
        ++m_skipDepth;
        const ColourBytes bytes = BytesFromColourVector(*static_cast<const KMAT::Vector3*>(object));
        AddColourRow(name, object, &OnColorVectorChanged, bytes.r, bytes.g, bytes.b, 255, false);
        return;
    }

    if (!m_copied) Record(object);
    if (type == "std::vector") m_groups.back().kind = Kind::Vector;
    if (type == "std::map") m_groups.back().kind = Kind::Map;
    // An object visited without member data may be one of the registered owners. If so, the rows
    // that follow belong to it, and a hook from the enclosing group no longer applies.
    if (!member && object) {
        for (const KUTL::KelvoPointer<KENG::EngineObject>& owner : m_owners) {
            if (static_cast<void*>(owner.Get()) != object) continue;
            m_owner = PropertyOwner(owner);
            m_afterWrite = nullptr;
            break;
        }
    }
    // Writing a component of these two members has to go through the transform's setters, so the
    // rows inside the group inherit the matching hook.
    if (member && object) {
        if (auto* transform = dynamic_cast<KENG::Transform*>(m_owner.Get())) {
            if (object == &transform->m_translation) m_afterWrite = &ApplyTranslation;
            if (object == &transform->m_rotation) m_afterWrite = &ApplyRotation;
        }
    }
    if (!m_page) return;
    // The category is labelled with the type and shows the name as its value. Two groups of one
    // type are told apart by the spaces that UniquePropertyLabel adds.
    auto* category = new wxPropertyCategory(UniquePropertyLabel(m_page, typeName), wxPG_LABEL);
    m_page->AppendIn(m_parent, category);
    category->SetValue(wxVariant(wxString::FromUTF8(name)));
    m_parent = category;
}

void InspectorSerializer::EndGroup() {
    // An EndGroup without an open group is ignored.
    if (m_groups.empty()) return;
    const Group group = m_groups.back();
    m_groups.pop_back();
    m_owner = group.owner;
    m_afterWrite = group.afterWrite;
    m_copied = group.copied;
    if (m_skipping) {
        // A skipped group added no category, so m_parent stays as it is. With one group nested in
        // the skipped one the depth goes 2, 1, 0, and skipping ends with the outer group.
        if (--m_skipDepth == 0) m_skipping = false;
        return;
    }
    // The root has no parent, so the walk never climbs above it.
    if (m_page && m_parent && m_parent->GetParent()) m_parent = m_parent->GetParent();
}

// Takes the layout without touching any grid: with a null page and null bindings the walk creates
// neither rows nor bindings.
InspectorLayout TakeInspectorLayout(KENG::Entity& entity) {
    InspectorSerializer walk(nullptr, nullptr, nullptr);
    walk.SerializeEntity(entity);
    return walk.GetLayout();
}

}  // namespace KEDT
