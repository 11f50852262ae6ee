/*
 * Moves values between the property grid and the members its rows are bound to. Each kind of value
 * supplies three steps: Read takes the member's value, FromEdit takes the one the user entered,
 * and Apply writes it back. OnChanged combines them into the handlers listed at the end, which
 * either refresh the row from the member or record an undoable command and write the edit. The
 * binding in the row's client data provides the address, the owner and the target for commands.
 */
#include "propgridchangecommand.h"

#include <cstring>

#include <wx/colour.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "colourconversion.h"

#include "records/color.h"
#include "vector3.h"

namespace KEDT {

template <>
wxVariant PropertyRowValue<bool>(const bool& value) {
    return wxVariant(value);
}
// Integer rows hold a long, so the value is widened before it goes into the variant.
template <>
wxVariant PropertyRowValue<int32_t>(const int32_t& value) {
    return wxVariant(static_cast<long>(value));
}
template <>
wxVariant PropertyRowValue<float>(const float& value) {
    return wxVariant(static_cast<double>(value));
}
template <>
wxVariant PropertyRowValue<double>(const double& value) {
    return wxVariant(value);
}
template <>
wxVariant PropertyRowValue<wxULongLongNative>(const wxULongLongNative& value) {
    return wxVariant(value);
}
template <>
wxVariant PropertyRowValue<std::string>(const std::string& value) {
    return wxVariant(wxString::FromUTF8(value));
}
template <>
wxVariant PropertyRowValue<wxVariant>(const wxVariant& value) {
    return value;
}

// An equal value is not set again, so a refresh leaves unchanged rows alone.
void SetPropertyRowValue(wxPGProperty* row, const wxVariant& value) {
    if (row->GetValue() == value) return;
    row->SetValue(value);
}

namespace {

ColourBytes BytesFromVariant(const wxVariant& value) {
    wxColour colour;
    // A colour row can hold its value in the grid's own wrapper type, while VariantFromBytes
    // stores a plain wxColour; both forms have to be understood.
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue held;
        held << value;
        colour = held.m_colour;
    } else {
        colour << value;
    }
    // An invalid colour yields default bytes instead of having its channels read.
    if (!colour.IsOk()) return ColourBytes{};
    return ColourBytes{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()};
}

wxVariant VariantFromBytes(const ColourBytes& bytes) {
    wxVariant value;
    value << wxColour(bytes.r, bytes.g, bytes.b, bytes.a);
    return value;
}

// Suits only types that can be copied byte by byte; strings and colours have an Apply of their
// own. The untyped target lets a command keep the function beside a void pointer.
template <typename T>
void CopyBytes(void* target, const T* value) {
    std::memcpy(target, value, sizeof(T));
}

// Plain values: read from the member, taken from the edit, written back.
template <typename V>
struct Plain {
    using T = V;
    static T Read(const void* member) {
        T value;
        std::memcpy(&value, member, sizeof(T));
        return value;
    }
    static constexpr auto Apply = &CopyBytes<V>;
};

struct BoolKind : Plain<bool> {
    static bool FromEdit(const wxVariant& value) { return value.GetBool(); }
};
struct IntKind : Plain<int32_t> {
    // wx's long is 64-bit: the low 32 bits.
    static int32_t FromEdit(const wxVariant& value) { return static_cast<int32_t>(value.GetLong()); }
};
struct FloatKind : Plain<float> {
    static float FromEdit(const wxVariant& value) { return static_cast<float>(value.GetDouble()); }
};
struct DoubleKind : Plain<double> {
    static double FromEdit(const wxVariant& value) { return value.GetDouble(); }
};

// The member has 32 bits, but the row works with a 64-bit unsigned value, so T is the wide type
// and Read widens.
struct UnsignedKind {
    using T = wxULongLongNative;
    static T Read(const void* member) {
        uint32_t value;
        std::memcpy(&value, member, sizeof value);
        return T(static_cast<wxULongLong_t>(value));
    }
    static T FromEdit(const wxVariant& value) { return value.GetULongLong(); }
    static void Apply(void* target, const T* value) {
        // Only the low 32 bits fit the member: 4294967297, which is 2^32 + 1, is stored as 1.
        const uint32_t low = static_cast<uint32_t>(value->GetValue() & 0xFFFFFFFFu);
        std::memcpy(target, &low, sizeof low);
    }
};

// Strings manage their own memory, so they are assigned rather than copied as bytes. The member
// holds UTF-8, and the text is converted in both directions.
struct StringKind {
    using T = std::string;
    static T Read(const void* member) { return *static_cast<const std::string*>(member); }
    static T FromEdit(const wxVariant& value) { return std::string(value.GetString().utf8_str()); }
    static void Apply(void* target, const T* value) { *static_cast<std::string*>(target) = *value; }
};

struct ColorKind {
    using T = wxVariant;
    static T Read(const void* member) {
        return VariantFromBytes(BytesFromColor(*static_cast<const KelvoGFX::Color*>(member)));
    }
    // Going through bytes turns either variant form into a plain wxColour, so commands keep a
    // single form.
    static T FromEdit(const wxVariant& value) { return VariantFromBytes(BytesFromVariant(value)); }
    static void Apply(void* target, const T* value) {
        *static_cast<KelvoGFX::Color*>(target) = ColorFromBytes(BytesFromVariant(*value));
    }
};

struct ColorVectorKind {
    using T = wxVariant;
    static T Read(const void* member) {
        return VariantFromBytes(BytesFromColourVector(*static_cast<const KMAT::Vector3*>(member)));
    }
    static T FromEdit(const wxVariant& value) {
        ColourBytes bytes = BytesFromVariant(value);
        // The vector has no place for alpha, so an edited colour is made opaque.
        bytes.a = 255;
        return VariantFromBytes(bytes);
    }
    static void Apply(void* target, const T* value) {
        WriteColourVector(BytesFromVariant(*value), static_cast<KMAT::Vector3*>(target));
    }
};

template <typename Kind>
void OnChanged(wxPropertyGridEvent& event, bool refresh) {
    using T = typename Kind::T;
    wxPGProperty* row = event.GetProperty();
    PropertyBinding* binding = GetBinding(row);
    // The member lives inside its owner, so the owner must be alive before m_value is read or
    // written. Rows without a binding, such as copies, end here.
    if (!binding || !binding->m_value || !binding->m_owner.IsAlive()) return;
    if (refresh) {
        // A refresh only reads the member: it records no command and does not call Written.
        SetPropertyRowValue(row, PropertyRowValue(Kind::Read(binding->m_value)));
        return;
    }
    T newValue = Kind::FromEdit(event.GetValue());
    if (binding->m_target) {
        // The old value is read as the command is built, so this has to come before Apply
        // overwrites the member. The command is handed over as a raw pointer and is not deleted
        // here.
        binding->m_target->PushEdit(new PropGridChangeCommand<T>(event.GetPropertyName(), binding->m_value,
                                                                 Kind::Read(binding->m_value), newValue,
                                                                 Kind::Apply, *binding));
    }
    Kind::Apply(binding->m_value, &newValue);
    // Comes after the write, because whatever follows an edit has to find the new value in the
    // member.
    binding->Written();
}

}  // namespace

void OnStringChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<StringKind>(event, refresh); }
void OnDoubleChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<DoubleKind>(event, refresh); }
void OnFloatChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<FloatKind>(event, refresh); }
void OnUnsignedChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<UnsignedKind>(event, refresh); }
void OnUnsignedLongChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<UnsignedKind>(event, refresh); }
void OnLongChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<IntKind>(event, refresh); }
void OnIntChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<IntKind>(event, refresh); }
void OnBoolChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<BoolKind>(event, refresh); }
void OnColorChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<ColorKind>(event, refresh); }
void OnColorVectorChanged(wxPropertyGridEvent& event, bool refresh) { OnChanged<ColorVectorKind>(event, refresh); }

}  // namespace KEDT
