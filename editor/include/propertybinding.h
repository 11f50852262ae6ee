#pragma once
// The link between one value row of a property page and the member it shows,
// and where the page's edits are recorded.

#include <deque>

#include "kelvopointer.h"

#include "engine/engineobject.h"

class wxPGProperty;
class wxPropertyGridEvent;
class wxString;

namespace KEDT {

class IEditorCommand;

// Where a page's edits go: each edit's command recorded, and the row of a
// name found again when the command is undone or redone.
class PropertyEditTarget {
public:
    virtual ~PropertyEditTarget() = default;
    // Takes the command over (the undo stack).
    virtual void PushEdit(IEditorCommand* command) = 0;
    // The page's row of that full name, or null.
    virtual wxPGProperty* FindInspectorProperty(const wxString& name) = 0;
};

// The object holding a member shown in a row. An engine object (an entity or
// a component) is tracked through its pointer and reads as gone once the
// engine destroyed it; any other object is not tracked and always alive.
class PropertyOwner {
public:
    PropertyOwner() = default;
    explicit PropertyOwner(const KUTL::KelvoPointer<KENG::EngineObject>& object) : m_object(object), m_tracked(true) {}

    bool IsAlive() const { return !m_tracked || m_object.Get() != nullptr; }
    // The tracked object, null when untracked or gone.
    KENG::EngineObject* Get() const { return m_object.Get(); }

private:
    KUTL::KelvoPointer<KENG::EngineObject> m_object;
    bool m_tracked = false;
};

// Told, with the owner, after each write into a member whose owner must
// apply the change itself (a transform's translation and rotation).
using AfterWrite = void (*)(KENG::EngineObject* owner);

struct PropertyBinding {
    // Refresh = false: the row's pending edit recorded and written into the
    // member; refresh = true: the member's value shown in the row.
    using Handler = void (*)(wxPropertyGridEvent& event, bool refresh);

    void* m_value = nullptr;
    Handler m_onChange = nullptr;
    PropertyOwner m_owner;
    AfterWrite m_afterWrite = nullptr;
    // Null: edits change the member without being recorded.
    PropertyEditTarget* m_target = nullptr;

    // The owner's write-back, when the owner is alive and needs one.
    void Written() const {
        if (m_afterWrite && m_owner.Get()) m_afterWrite(m_owner.Get());
    }
};

// A page's bindings: appended entries never move, so each row's link (its
// client data) stays valid however many rows the page gets.
using PropertyBindingList = std::deque<PropertyBinding>;

// The row's binding (its client data), or null.
PropertyBinding* GetBinding(const wxPGProperty* row);

}  // namespace KEDT
