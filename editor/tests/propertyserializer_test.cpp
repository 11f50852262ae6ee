/*
 * Checks the inspector against a real property grid page by walking a reflected object into rows
 * and then acting on those rows. The walk fills a binding list that links value rows to member
 * addresses, and the edit, refresh and undo checks all work through those links. An edit runs a
 * row's binding callback, which writes the member and hands a command to the recorder, whose undo
 * and redo are then called directly. The page, bindings, recorder and object belong to the test
 * fixture, so a test must fill the page before it looks up or edits a row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>

#include "editortest/wxenvironment.h"
#include "ieditorcommand.h"
#include "propertypage.h"
#include "propertyserializer.h"
#include "propgridchangecommand.h"

#include "engine/referenceobject.h"
#include "records/color.h"
#include "registermeta.h"
#include "vector3.h"

namespace inspectortest {

// An engine object with a member of every kind the inspector shows.
struct Fixture : KENG::ReferenceObject {
    KUTL::MetaType* GetMeta() const override;

    KMAT::Vector3 m_first{1.0f, 2.0f, 3.0f};
    KMAT::Vector3 m_second{4.0f, 5.0f, 6.0f};
    std::vector<float> m_list{0.5f, 1.5f};
    uint32_t m_count = 1;
    // Green and blue start outside 0 to 1 on purpose, so the colour row has to wrap them into a
    // byte.
    KelvoGFX::Color m_colour{1.0f, 1.5f, -0.5f, 1.0f};
    // Holds channels already scaled 0 to 255. The fourth component is no part of the colour: the
    // row shows full alpha, and an edit must leave the 9 alone.
    KMAT::Vector3 m_tint{255.0f, 128.0f, 0.0f, 9.0f};
    int32_t m_number = 5;
    float m_ratio = 0.5f;
    double m_exact = 1.0;
    bool m_flag = false;
    std::string m_label = "a";
    // The walk reaches the key only as a copy but the value in place, so one entry gives an
    // unbound row and a bound one.
    std::map<std::string, int32_t> m_table{{"key", 3}};
    std::vector<bool> m_bits{true};
};

}  // namespace inspectortest

KUTL_DECLARE_META(inspectortest::Fixture)

template <>
void KUTL::RegisterMeta<inspectortest::Fixture>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_first);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_second);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_list);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_count);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_colour);
    // The tag turns this vector into a single colour row. Without it the member would become a
    // group with x, y and z rows, as m_first and m_second do.
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_tint)->m_tags.push_back("isColorVector");
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_number);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_ratio);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_exact);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_flag);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_label);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_table);
    KUTL_META_MEMBER(meta, inspectortest::Fixture, m_bits);
}
KUTL_DEFINE_META(inspectortest::Fixture, "Fixture")

KUTL::MetaType* inspectortest::Fixture::GetMeta() const { return KUTL::MetaOf<inspectortest::Fixture>(); }

namespace {

using inspectortest::Fixture;

// Registered during static initialisation, so the toolkit is running before the first test creates
// a frame. The test framework owns and deletes the environment.
static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// Keeps the page's edits and finds its rows as the frame does.
struct Recorder : KEDT::PropertyEditTarget {
    // Takes ownership of the command, which lives until the list is cleared.
    void PushEdit(KEDT::IEditorCommand* command) override { commands.emplace_back(command); }
    wxPGProperty* FindInspectorProperty(const wxString& name) override {
        return KEDT::FindPropertyByName(page, KEDT::FirstPropertyRow(page), name);
    }
    // Not owned. It must be set before a command looks up its row.
    wxPropertyGridPage* page = nullptr;
    std::vector<std::unique_ptr<KEDT::IEditorCommand>> commands;
};

// A hidden frame holding a grid with the inspector's one page.
class InspectorPageTest : public ::testing::Test {
protected:
    InspectorPageTest() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "inspector");
        m_grid = new wxPropertyGridManager(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 600),
                                           wxPG_SPLITTER_AUTO_CENTER);
        m_grid->AddPage("Main Page");
        m_page = m_grid->GetPage("Main Page");
        m_recorder.page = m_page;
        m_fixture = std::make_unique<Fixture>();
    }
    ~InspectorPageTest() override {
        // Commands go first, while the page they search through the recorder still exists. The
        // bindings and the object are members, so they outlive the rows destroyed below.
        m_recorder.commands.clear();
        m_frame->Destroy();
        // Destroying a frame only queues it for deletion. Running the idle handlers here deletes
        // it before the next test builds its own.
        editortest::Yield();
    }
    // The fixture shown as the inspector shows an entity: its group, then
    // its members.
    void Show() {
        // Bindings and rows are dropped together, because each bound row points at an entry of
        // this list.
        m_bindings.clear();
        m_page->Clear();
        KEDT::InspectorSerializer walk(m_page, &m_bindings, &m_recorder);
        // The owner's handle is what lets later edits and refreshes notice that the object has
        // died. It is given before any row is made.
        walk.AddOwner(m_fixture->m_self);
        walk.BeginGroup("fixture", "Fixture", nullptr, static_cast<KENG::EngineObject*>(m_fixture.get()));
        m_fixture->GetMeta()->Serialize(m_fixture.get(), walk);
        walk.EndGroup();
    }
    wxPGProperty* Row(const char* name) const { return m_page->GetPropertyByName(name); }
    // Every row's label in page order, categories included.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (auto it = m_page->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            labels.push_back((*it)->GetLabel().ToStdString());
        return labels;
    }
    static wxColour Colour(const wxPGProperty* row) {
        wxColour colour;
        colour << row->GetValue();
        return colour;
    }
    // The row's pending edit as the grid hands it over, then committed.
    static void Edit(wxPGProperty* row, const wxVariant& value) {
        // The callback runs while the row still holds the old value and the event carries the new
        // one, and only then does the row take the new value. The row must have a binding, since
        // the result is used unchecked.
        wxPropertyGridEvent event(wxEVT_PG_CHANGING, 0);
        event.SetProperty(row);
        event.SetPropertyValue(value);
        KEDT::GetBinding(row)->m_onChange(event, false);
        row->SetValue(value);
    }
    void RefreshAll() {
        static const KUTL::delegate_internal::StaticFunctionCallback refresh(&KEDT::RefreshPropertyRow);
        // Visits the rows from the first one on and copies member values into them through their
        // bindings.
        KEDT::ForEachProperty(m_page, KEDT::FirstPropertyRow(m_page), refresh);
    }

    // Owns the grid and, through it, the page and its rows, so those pointers are never deleted
    // here.
    wxFrame* m_frame = nullptr;
    wxPropertyGridManager* m_grid = nullptr;
    wxPropertyGridPage* m_page = nullptr;
    // Rows keep pointers to these entries, so an entry must not move while its row exists.
    KEDT::PropertyBindingList m_bindings;
    Recorder m_recorder;
    std::unique_ptr<Fixture> m_fixture;
};

TEST_F(InspectorPageTest, RowsFollowTheMembersWithUniqueLabelsAndHideBasesCountsAndColourFloats) {
    Show();
    // A repeated label gets one more trailing space each time, so the second "x" is "x " and
    // lookup by name stays unambiguous. Element counts add no row, and neither do the channels of
    // m_colour.
    const std::vector<std::string> expected = {
        "Fixture", "Vector3", "x", "y", "z", "Vector3 ", "x ", "y ", "z ", "std::vector", "Element0", "Element1",
        "m_count", "m_colour", "m_tint", "m_number", "m_ratio", "m_exact", "m_flag", "m_label", "std::map",
        "Element0Key", "Element0Value", "std::vector ", "Element0 "};
    EXPECT_EQ(Labels(), expected);
    // Each category is valued with its group's name.
    EXPECT_EQ(Row("Vector3 ")->GetValue().GetString(), "m_second");
    EXPECT_EQ(Row("std::vector")->GetValue().GetString(), "m_list");
    EXPECT_FLOAT_EQ(Row("x ")->GetValue().GetDouble(), 4.0);
    EXPECT_EQ(Row("m_count")->GetValue().GetULongLong().GetValue(), 1u);
    // One binding per bound value row, each row pointing at its own entry.
    ASSERT_NE(KEDT::GetBinding(Row("x ")), nullptr);
    EXPECT_EQ(KEDT::GetBinding(Row("x "))->m_value, &m_fixture->m_second.x);
    // This is the address inside the vector's own storage, so it holds only until the vector
    // reallocates.
    EXPECT_EQ(KEDT::GetBinding(Row("Element1"))->m_value, &m_fixture->m_list[1]);
    EXPECT_EQ(KEDT::GetBinding(Row("Element0Value"))->m_value, &m_fixture->m_table.begin()->second);
    EXPECT_EQ(KEDT::GetBinding(Row("m_tint"))->m_value, &m_fixture->m_tint);
    // Category rows carry no binding, so code that visits all rows must expect null.
    EXPECT_EQ(KEDT::GetBinding(Row("Fixture")), nullptr);
    // The walk's copies (a map key, a bit of a vector of bools) are shown
    // read-only with no binding: their addresses are gone after the walk.
    EXPECT_EQ(Row("Element0Key")->GetValue().GetString(), "key");
    EXPECT_TRUE(Row("Element0Key")->HasFlag(wxPG_PROP_READONLY));
    EXPECT_EQ(KEDT::GetBinding(Row("Element0Key")), nullptr);
    EXPECT_EQ(KEDT::GetBinding(Row("Element0 ")), nullptr);
    EXPECT_FALSE(Row("m_label")->HasFlag(wxPG_PROP_READONLY));
    // Of the 25 rows, 6 are categories and 2 show copies, which leaves 17 bound ones.
    EXPECT_EQ(m_bindings.size(), 17u);
}

TEST_F(InspectorPageTest, ColourRowsTakeTheLowEightBitsOfEachChannel) {
    Show();
    // Each channel is multiplied by 255, cut to a whole number and reduced to its low byte: 1.5
    // gives 382, which is 256 + 126, and -0.5 gives -127, whose low byte is 129.
    EXPECT_EQ(Colour(Row("m_colour")), wxColour(255, 126, 129, 255));
    // These channels are used unscaled, and alpha is 255 rather than the stored 9.
    EXPECT_EQ(Colour(Row("m_tint")), wxColour(255, 128, 0, 255));
    // Neither NaN nor 1e30 fits an integer, and both must come out as 0. The alpha of 0.5 gives
    // 127.5, cut to 127.
    m_fixture->m_colour = KelvoGFX::Color(0.0f, NAN, 1e30f, 0.5f);
    RefreshAll();
    EXPECT_EQ(Colour(Row("m_colour")), wxColour(0, 0, 0, 127));
}

TEST_F(InspectorPageTest, RefreshFollowsTheMembersExceptTheSelectedRow) {
    Show();
    // A selected row may be in the middle of an edit, so the refresh has to pass it by.
    m_grid->SelectProperty(Row("m_number"));
    ASSERT_TRUE(m_page->IsPropertySelected(Row("m_number")));
    m_fixture->m_number = 9;
    m_fixture->m_first.y = -2.0f;
    m_fixture->m_label = "moved";
    m_fixture->m_flag = true;
    m_fixture->m_tint.y = 64.0f;
    RefreshAll();
    // The member is already 9, but the selected row keeps 5 until the selection is cleared and
    // another refresh runs.
    EXPECT_EQ(Row("m_number")->GetValue().GetLong(), 5);
    EXPECT_FLOAT_EQ(Row("y")->GetValue().GetDouble(), -2.0);
    EXPECT_EQ(Row("m_label")->GetValue().GetString(), "moved");
    EXPECT_TRUE(Row("m_flag")->GetValue().GetBool());
    EXPECT_EQ(Colour(Row("m_tint")), wxColour(255, 64, 0, 255));
    m_grid->ClearSelection();
    RefreshAll();
    EXPECT_EQ(Row("m_number")->GetValue().GetLong(), 9);
}

TEST_F(InspectorPageTest, GroupsInsideHiddenBasesShowNothing) {
    KEDT::InspectorSerializer walk(m_page, &m_bindings, nullptr);
    float hidden = 1.0f;
    float shown = 2.0f;
    for (const char* base : {"ReferenceObject", "EngineObject", "Component"}) {
        // Each hidden base holds a nested group followed by a float of its own. The end of the
        // inner group must not end the hiding, or the "y" row would appear.
        walk.BeginGroup(base, base, nullptr, nullptr);
        walk.BeginGroup("inner", "Vector3", nullptr, &hidden);
        walk.Float("x", &hidden, nullptr);
        walk.EndGroup();
        walk.Float("y", &hidden, nullptr);
        walk.EndGroup();
    }
    // Once the hidden group is closed, rows show again under their plain label.
    walk.Float("shown", &shown, nullptr);
    EXPECT_EQ(Labels(), std::vector<std::string>{"shown"});
    ASSERT_EQ(m_bindings.size(), 1u);
    EXPECT_EQ(m_bindings[0].m_value, &shown);
}

TEST_F(InspectorPageTest, BindingsStayPutPastThreeHundredRows) {
    // Sized up front, so the addresses handed to the walk stay fixed. No owner is added, and the
    // refresh must still follow the values.
    std::vector<float> values(700, 1.0f);
    KEDT::InspectorSerializer walk(m_page, &m_bindings, nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) walk.Float("v", &values[i], nullptr);
    ASSERT_EQ(m_bindings.size(), values.size());
    // One early and one late entry are changed. Had the list moved its entries while growing, the
    // early row's pointer would be stale.
    values[3] = 4.0f;
    values[699] = 7.0f;
    RefreshAll();
    // The fourth "v" carries three spaces and the last one 699, following the rule for repeated
    // labels.
    EXPECT_FLOAT_EQ(m_page->GetPropertyByName("v   ")->GetValue().GetDouble(), 4.0);
    EXPECT_FLOAT_EQ(m_page->GetPropertyByName(wxString("v") + wxString(' ', 699))->GetValue().GetDouble(), 7.0);
}

// An edit of each row kind: the member changes and one command is recorded;
// undo gives the old value back (to the member and the row), redo the new.
TEST_F(InspectorPageTest, EditsOfEveryKindAreUndoneAndRedone) {
    struct Case {
        const char* row;
        wxVariant edit;
        std::function<bool(const Fixture&)> edited;
        std::function<bool(const Fixture&)> original;
    };
    // Some edits do not fit their member exactly. The count 0x100000005 keeps its low 32 bits, 5;
    // 0.1 is narrowed to a float for m_ratio; colour bytes are divided by 255, so 126 becomes
    // 126/255; and the alpha of 40 never reaches m_tint's fourth component.
    const std::vector<Case> cases = {
        {"m_number", wxVariant(7L), [](const Fixture& f) { return f.m_number == 7; },
         [](const Fixture& f) { return f.m_number == 5; }},
        {"m_count", wxVariant(wxULongLong(0x1'0000'0005ull)), [](const Fixture& f) { return f.m_count == 5u; },
         [](const Fixture& f) { return f.m_count == 1u; }},
        {"m_ratio", wxVariant(0.1), [](const Fixture& f) { return f.m_ratio == 0.1f; },
         [](const Fixture& f) { return f.m_ratio == 0.5f; }},
        {"m_exact", wxVariant(0.1), [](const Fixture& f) { return f.m_exact == 0.1; },
         [](const Fixture& f) { return f.m_exact == 1.0; }},
        {"m_flag", wxVariant(true), [](const Fixture& f) { return f.m_flag; },
         [](const Fixture& f) { return !f.m_flag; }},
        {"m_label", wxVariant(wxString::FromUTF8("h\xc3\xa9")),
         [](const Fixture& f) { return f.m_label == "h\xc3\xa9"; }, [](const Fixture& f) { return f.m_label == "a"; }},
        {"m_colour", [] { wxVariant v; v << wxColour(255, 0, 0, 255); return v; }(),
         [](const Fixture& f) { return f.m_colour == KelvoGFX::Color(1, 0, 0, 1); },
         [](const Fixture& f) { return f.m_colour == KelvoGFX::Color(1.0f, 126 / 255.0f, 129 / 255.0f, 1.0f); }},
        {"m_tint", [] { wxVariant v; v << wxColour(1, 2, 3, 40); return v; }(),
         [](const Fixture& f) { return f.m_tint.x == 1 && f.m_tint.y == 2 && f.m_tint.z == 3 && f.m_tint.w == 9; },
         [](const Fixture& f) {
             return f.m_tint.x == 255 && f.m_tint.y == 128 && f.m_tint.z == 0 && f.m_tint.w == 9;
         }},
        {"Element1", wxVariant(8.0), [](const Fixture& f) { return f.m_list[1] == 8.0f; },
         [](const Fixture& f) { return f.m_list[1] == 1.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Dropping the previous case's command keeps the expected count at one. The object stays
        // as the last redo left it, which is harmless because each case edits a different member.
        m_recorder.commands.clear();
        Show();
        // The starting 1.5 and -0.5 cannot be recovered from a row of bytes, so the member is
        // first set to what the row shows.
        if (std::string(c.row) == "m_colour") {
            // Undo writes the colour the row showed.
            m_fixture->m_colour = KelvoGFX::Color(1.0f, 126 / 255.0f, 129 / 255.0f, 1.0f);
        }
        wxPGProperty* row = Row(c.row);
        ASSERT_NE(row, nullptr);
        // Compared as text, so one check serves every value type.
        const wxString before = row->GetValueAsString();
        Edit(row, c.edit);
        EXPECT_TRUE(c.edited(*m_fixture));
        ASSERT_EQ(m_recorder.commands.size(), 1u);
        m_recorder.commands[0]->Undo();
        EXPECT_TRUE(c.original(*m_fixture));
        EXPECT_EQ(Row(c.row)->GetValueAsString(), before);
        m_recorder.commands[0]->Redo();
        EXPECT_TRUE(c.edited(*m_fixture));
    }
}

TEST_F(InspectorPageTest, AnUnsignedRowShowsTheEditedValueUntilTheRefreshShowsTheMember) {
    Show();
    // The row takes the full 64-bit number, while the 32-bit member keeps only 5. Redo writes the
    // command's value, so the two still differ until a refresh reads the member.
    Edit(Row("m_count"), wxVariant(wxULongLong(0x1'0000'0005ull)));
    m_recorder.commands[0]->Redo();
    EXPECT_EQ(Row("m_count")->GetValue().GetULongLong().GetValue(), 0x1'0000'0005ull);
    RefreshAll();
    EXPECT_EQ(Row("m_count")->GetValue().GetULongLong().GetValue(), 5u);
}

TEST_F(InspectorPageTest, UndoAndRefreshDoNothingOnceTheOwnerIsGone) {
    Show();
    Edit(Row("m_number"), wxVariant(7L));
    Edit(Row("m_label"), wxVariant(wxString("b")));
    ASSERT_EQ(m_recorder.commands.size(), 2u);
    // From here the addresses in bindings and commands point at freed memory, so undo, redo and
    // refresh must check the owner before using them.
    m_fixture.reset();
    for (auto& command : m_recorder.commands) {
        command->Undo();
        command->Redo();
    }
    RefreshAll();
    EXPECT_EQ(Row("m_number")->GetValue().GetLong(), 7);
    EXPECT_EQ(Row("m_label")->GetValue().GetString(), "b");
}

TEST_F(InspectorPageTest, AnUndoTouchesOnlyTheRowOfItsNameWhenThePageShowsAnotherObject) {
    Show();
    Edit(Row("m_number"), wxVariant(7L));
    // Moving the pointer leaves the object at its address, so the recorded command still reaches
    // it after the page is rebuilt and the old bindings are cleared.
    auto first = std::move(m_fixture);
    m_fixture = std::make_unique<Fixture>();
    m_fixture->m_number = 40;
    m_fixture->m_ratio = 0.25f;
    Show();
    m_recorder.commands[0]->Undo();
    EXPECT_EQ(first->m_number, 5);
    EXPECT_EQ(m_fixture->m_number, 40);
    // The row of that name shows the command's value until the refresh.
    EXPECT_EQ(Row("m_number")->GetValue().GetLong(), 5);
    EXPECT_FLOAT_EQ(Row("m_ratio")->GetValue().GetDouble(), 0.25);
    RefreshAll();
    EXPECT_EQ(Row("m_number")->GetValue().GetLong(), 40);
    // The first object dies when this body ends, before the fixture's destructor would clear the
    // list, so its command is dropped here.
    m_recorder.commands.clear();
}

TEST_F(InspectorPageTest, WithoutATargetAnEditChangesTheMemberUnrecorded) {
    m_bindings.clear();
    KEDT::InspectorSerializer walk(m_page, &m_bindings, nullptr);
    // With a null target the edit still goes through the binding to the member, but no command is
    // made.
    walk.Int("n", &m_fixture->m_number, nullptr);
    Edit(Row("n"), wxVariant(11L));
    EXPECT_EQ(m_fixture->m_number, 11);
    EXPECT_TRUE(m_recorder.commands.empty());
}

TEST_F(InspectorPageTest, TheLayoutChangesWhenAContainerGrowsAndNotOtherwise) {
    auto layout = [this] {
        // With no page and no binding list the walk creates no rows and only works out the layout.
        KEDT::InspectorSerializer walk(nullptr, nullptr, nullptr);
        m_fixture->GetMeta()->Serialize(m_fixture.get(), walk);
        return walk.GetLayout();
    };
    const KEDT::InspectorLayout before = layout();
    m_fixture->m_number = 99;
    // The key already exists, so this changes a value and not the number of entries. Only the
    // push_back below, from two elements to three, alters the layout.
    m_fixture->m_table["key"] = 4;
    EXPECT_EQ(layout(), before);
    m_fixture->m_list.push_back(2.5f);
    EXPECT_NE(layout(), before);
}

}  // namespace
