#pragma once
// One edit of a property row as an undoable command, and the handlers the
// rows' bindings point to.
//
// The command keeps the member's address with its value before and after
// the edit and the function that writes a value of the row's kind into the
// member. Redo and undo write through that function, then show the value in
// the page's row of the edited row's name when there is one (the page may
// show another entity by then). An owner that is gone makes them do
// nothing, so no write reaches freed memory.

#include <functional>
#include <string>
#include <utility>

#include <wx/string.h>
#include <wx/variant.h>

#include "ieditorcommand.h"
#include "propertybinding.h"

class wxPropertyGridEvent;

namespace KEDT {

// The value a row of the command's kind shows (defined per kind).
template <typename T>
wxVariant PropertyRowValue(const T& value);

template <>
wxVariant PropertyRowValue<bool>(const bool& value);
template <>
wxVariant PropertyRowValue<int32_t>(const int32_t& value);
template <>
wxVariant PropertyRowValue<float>(const float& value);
template <>
wxVariant PropertyRowValue<double>(const double& value);
template <>
wxVariant PropertyRowValue<wxULongLongNative>(const wxULongLongNative& value);
template <>
wxVariant PropertyRowValue<std::string>(const std::string& value);
template <>
wxVariant PropertyRowValue<wxVariant>(const wxVariant& value);

// The row shown with the value (its editor refreshed) when it shows another.
void SetPropertyRowValue(wxPGProperty* row, const wxVariant& value);

template <typename T>
class PropGridChangeCommand : public IEditorCommand {
public:
    using Apply = std::function<void(void* target, const T* value)>;

    PropGridChangeCommand(const wxString& propertyName, void* target, T oldValue, T newValue, Apply apply,
                          const PropertyBinding& binding)
        : m_propertyName(propertyName),
          m_target(target),
          m_oldValue(std::move(oldValue)),
          m_newValue(std::move(newValue)),
          m_apply(std::move(apply)),
          m_owner(binding.m_owner),
          m_afterWrite(binding.m_afterWrite),
          m_page(binding.m_target) {}

    void Redo() override { Set(m_newValue); }
    void Undo() override { Set(m_oldValue); }

    const T& GetOldValue() const { return m_oldValue; }
    const T& GetNewValue() const { return m_newValue; }

    wxString m_propertyName;
    void* m_target;

private:
    void Set(const T& value) {
        if (!m_owner.IsAlive()) return;
        m_apply(m_target, &value);
        if (m_afterWrite && m_owner.Get()) m_afterWrite(m_owner.Get());
        if (!m_page) return;
        if (wxPGProperty* row = m_page->FindInspectorProperty(m_propertyName)) SetPropertyRowValue(row, PropertyRowValue(value));
    }

    T m_oldValue;
    T m_newValue;
    Apply m_apply;
    PropertyOwner m_owner;
    AfterWrite m_afterWrite;
    PropertyEditTarget* m_page;
};

// The handlers, one per row kind. Refresh = false: the event's pending
// value recorded as a command on the binding's target and written into the
// member; refresh = true: the member's current value shown in the event's
// row. Nothing without a binding or once the binding's owner is gone.
void OnStringChanged(wxPropertyGridEvent& event, bool refresh);
void OnDoubleChanged(wxPropertyGridEvent& event, bool refresh);
void OnFloatChanged(wxPropertyGridEvent& event, bool refresh);
void OnUnsignedChanged(wxPropertyGridEvent& event, bool refresh);
void OnUnsignedLongChanged(wxPropertyGridEvent& event, bool refresh);
void OnLongChanged(wxPropertyGridEvent& event, bool refresh);
void OnIntChanged(wxPropertyGridEvent& event, bool refresh);
void OnBoolChanged(wxPropertyGridEvent& event, bool refresh);
void OnColorChanged(wxPropertyGridEvent& event, bool refresh);
void OnColorVectorChanged(wxPropertyGridEvent& event, bool refresh);

}  // namespace KEDT
