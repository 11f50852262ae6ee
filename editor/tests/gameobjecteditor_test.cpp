/*
 * Runs an archetype dialog against a headless engine and checks each action twice: in the widgets
 * it shows and in the objects the engine's factory still finds. Every test starts with Open(),
 * which makes an archetype and fills the list of available types. Types then move between the two
 * lists through button events sent directly to the buttons, with no user input. Object ids are
 * noted before a step that may destroy something, so the factory can be asked about them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/propgrid/props.h>

#include "editortest/wxenvironment.h"
#include "enginetest/headlessengine.h"
#include "gameobjecteditor.h"
#include "propertybinding.h"

#include "components/transform.h"
#include "engine/factory.h"

namespace {

// The variable exists so that the registration runs during static initialization, before the tests
// start. Googletest takes ownership of the environment, so nothing here deletes it.
static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// The using declarations in a public section open up inherited members, so the tests can reach the
// real widgets without changing the dialog's own interface.
class OpenArchetypeDialog : public KEDT::GameObjectEditor {
public:
    using GameObjectEditor::GameObjectEditor;
    using GameObjectEditor::m_archetypeGrid;
    using GameObjectEditorBase::m_addComponentButton;
    using GameObjectEditorBase::m_attachedList;
    using GameObjectEditorBase::m_availableList;
    using GameObjectEditorBase::m_removeComponentButton;
};

std::vector<std::string> Lines(const wxListBox& list) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetString(i).ToStdString());
    return lines;
}

// The dialog on a frame, given the injector of an engine without a window.
class GameObjectEditorTest : public ::testing::Test {
protected:
    // The engine comes first because its injector is applied to the dialog at the end, and the
    // frame comes before the dialog because it is the parent.
    void SetUp() override {
        m_engine = std::make_unique<enginetest::HeadlessEngine>();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Archetype Parent");
        m_dialog = new OpenArchetypeDialog(m_frame);
        m_dialog->Initialize();
        (*m_engine)->Inject(m_dialog->m_self);
    }
    // The archetype goes while the factory that made it still exists. Destroying a frame may be
    // deferred by wxWidgets, so the yield lets pending deletion run before the engine is released.
    // After the closing test the archetype is already gone, so DestroyArchetype() must also cope
    // with having none.
    void TearDown() override {
        m_dialog->DestroyArchetype();
        m_frame->Destroy();
        editortest::Yield();
        m_engine.reset();
    }

    KENG::Factory& Factory() { return (*m_engine)->m_factory; }
    void Open() {
        m_dialog->NewArchetype();
        m_dialog->FillAvailableList();
    }
    // The lines of those names selected, then the button pressed.
    void Move(wxListBox* list, wxButton* button, std::vector<std::string> names) {
        // In a multiple-selection list box SetSelection adds to what is selected, so a line left
        // over from an earlier step would move too unless it is cleared here.
        list->SetSelection(wxNOT_FOUND);
        for (const std::string& name : names) {
            const int line = list->FindString(name, true);
            // A failed assertion leaves only this helper: no click is sent, but the calling test
            // carries on.
            ASSERT_NE(line, wxNOT_FOUND) << name;
            list->SetSelection(line);
        }
        // The event is handled synchronously, so the lists and components can be checked as soon
        // as this returns, without a yield.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    std::vector<std::string> ComponentTypes() const {
        std::vector<std::string> types;
        // An empty pointer becomes a visible "(gone)" entry, so a stale component shows up as a
        // mismatch instead of a null dereference.
        for (const auto& component : m_dialog->GetComponents())
            types.push_back(component ? component->GetMeta()->GetName() : "(gone)");
        return types;
    }

    // Only the engine is held by a smart pointer; the windows are raw pointers because wxWidgets
    // deletes them itself.
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    wxFrame* m_frame = nullptr;
    OpenArchetypeDialog* m_dialog = nullptr;
};

TEST_F(GameObjectEditorTest, OffersEveryComponentTypeButTransformToAnArchetypeWithOneTransform) {
    Open();
    const KUTL::KelvoPointer<KENG::Entity> archetype = m_dialog->GetArchetype();
    ASSERT_TRUE(archetype);
    EXPECT_TRUE(Factory().FindObject(archetype->m_objectID)) << "made by the factory";
    ASSERT_EQ(archetype->m_componentVector.size(), 1u);
    EXPECT_TRUE(archetype->GetComponent<KENG::Transform>());

    std::vector<std::string> expected;
    // The expectation comes from the factory's own registry, so a newly registered component type
    // is covered without editing this test.
    for (KUTL::MetaType* type : Factory().GetDerivedTypes("Component"))
        if (type->GetName() != "Transform") expected.push_back(type->GetName());
    std::sort(expected.begin(), expected.end());
    // Without a minimum, two empty lists would compare equal and the test would pass having
    // checked nothing.
    ASSERT_GT(expected.size(), 5u);
    std::vector<std::string> offered = Lines(*m_dialog->m_availableList);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, expected);
    for (unsigned i = 0; i < m_dialog->m_availableList->GetCount(); ++i) {
        // Each line carries its type as untyped client data, which must agree with the text shown
        // beside it.
        const auto* type = static_cast<KUTL::MetaType*>(m_dialog->m_availableList->GetClientData(i));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetName(), m_dialog->m_availableList->GetString(i).ToStdString());
    }
    EXPECT_EQ(m_dialog->m_attachedList->GetCount(), 0u);
}

TEST_F(GameObjectEditorTest, AddedTypesMoveToTheAttachedListAndRemovedOnesComeBack) {
    Open();
    const size_t offered = m_dialog->m_availableList->GetCount();
    Move(m_dialog->m_availableList, m_dialog->m_addComponentButton, {"Model", "Body"});
    // Model was selected before Body, yet Body comes first: the order in which lines are selected
    // does not decide the result.
    EXPECT_EQ(Lines(*m_dialog->m_attachedList), (std::vector<std::string>{"Body", "Model"}));
    EXPECT_EQ(m_dialog->m_availableList->GetCount(), offered - 2);
    EXPECT_EQ(m_dialog->m_availableList->FindString("Model", true), wxNOT_FOUND);
    // One component per line, in the lines' order, neither initialized into
    // the archetype nor attached to it.
    EXPECT_EQ(ComponentTypes(), (std::vector<std::string>{"Body", "Model"}));
    // The one component is still the Transform.
    EXPECT_EQ(m_dialog->GetArchetype()->m_componentVector.size(), 1u);

    const uint32_t body = m_dialog->GetComponents()[0]->m_objectID;
    Move(m_dialog->m_attachedList, m_dialog->m_removeComponentButton, {"Body"});
    EXPECT_EQ(Lines(*m_dialog->m_attachedList), (std::vector<std::string>{"Model"}));
    EXPECT_NE(m_dialog->m_availableList->FindString("Body", true), wxNOT_FOUND);
    // Two types left the list and one came back, so it is one short of the starting count.
    EXPECT_EQ(m_dialog->m_availableList->GetCount(), offered - 1);
    EXPECT_EQ(ComponentTypes(), (std::vector<std::string>{"Model"}));
    EXPECT_FALSE(Factory().FindObject(body)) << "the removed component is destroyed";

    // Nothing selected: nothing moves.
    m_dialog->m_attachedList->SetSelection(wxNOT_FOUND);
    Move(m_dialog->m_attachedList, m_dialog->m_removeComponentButton, {});
    EXPECT_EQ(Lines(*m_dialog->m_attachedList), (std::vector<std::string>{"Model"}));
}

TEST_F(GameObjectEditorTest, ReopeningOffersAnAttachedTypeAgainAndKeepsTheAttachedList) {
    Open();
    Move(m_dialog->m_availableList, m_dialog->m_addComponentButton, {"Model"});
    const uint32_t first = m_dialog->GetArchetype()->m_objectID;
    m_dialog->DestroyArchetype();
    EXPECT_FALSE(Factory().FindObject(first));
    Open();
    EXPECT_NE(m_dialog->GetArchetype()->m_objectID, first);
    // Refilling the available list does not leave out types that are already attached, which is
    // what makes the duplicate below possible.
    EXPECT_NE(m_dialog->m_availableList->FindString("Model", true), wxNOT_FOUND);
    EXPECT_EQ(Lines(*m_dialog->m_attachedList), (std::vector<std::string>{"Model"}));
    EXPECT_EQ(ComponentTypes(), (std::vector<std::string>{"Model"}));
    // Added a second time, it stands twice; one removal destroys one.
    Move(m_dialog->m_availableList, m_dialog->m_addComponentButton, {"Model"});
    EXPECT_EQ(ComponentTypes(), (std::vector<std::string>{"Model", "Model"}));
    // Both lines read "Model", so the line is picked by index, after clearing, to have exactly one
    // selected.
    m_dialog->m_attachedList->SetSelection(wxNOT_FOUND);
    m_dialog->m_attachedList->SetSelection(0);
    wxCommandEvent click(wxEVT_BUTTON, m_dialog->m_removeComponentButton->GetId());
    m_dialog->m_removeComponentButton->ProcessWindowEvent(click);
    EXPECT_EQ(ComponentTypes(), (std::vector<std::string>{"Model"}));
    EXPECT_EQ(Lines(*m_dialog->m_attachedList), (std::vector<std::string>{"Model"}));
}

TEST_F(GameObjectEditorTest, ClosingDestroysTheArchetypeAndHidesTheDialog) {
    Open();
    Move(m_dialog->m_availableList, m_dialog->m_addComponentButton, {"Model"});
    const uint32_t archetype = m_dialog->GetArchetype()->m_objectID;
    const uint32_t model = m_dialog->GetComponents()[0]->m_objectID;
    m_dialog->Show();
    editortest::Yield();
    m_dialog->Close();
    editortest::Yield();
    // The dialog is still used after Close(), here and in TearDown, so closing must hide it and
    // not delete it.
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_FALSE(Factory().FindObject(archetype));
    EXPECT_FALSE(m_dialog->GetArchetype());
    EXPECT_TRUE(Factory().FindObject(model)) << "the added components are kept";
}

// The first float row below row, depth first; null when there is none.
wxPGProperty* FirstFloatRow(wxPGProperty* row) {
    for (unsigned i = 0; i < row->GetChildCount(); ++i) {
        wxPGProperty* child = row->Item(i);
        // The binding is required because the caller reads the member through it. An unbound float
        // row is passed over, but its children are still searched.
        if (dynamic_cast<wxFloatProperty*>(child) && KEDT::GetBinding(child)) return child;
        if (wxPGProperty* found = FirstFloatRow(child)) return found;
    }
    return nullptr;
}

TEST_F(GameObjectEditorTest, TheGridShowsTheArchetypeThenEachAddedTypeAndItsEditsChangeNothing) {
    Open();
    wxPropertyGridPage* page = m_dialog->m_archetypeGrid->GetPage("Main Page");
    ASSERT_NE(page, nullptr);
    wxPGProperty* root = page->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);  // the archetype alone, its Transform inside
    const std::string archetypeType = m_dialog->GetArchetype()->GetMeta()->GetName();
    EXPECT_EQ(root->Item(0)->GetLabel().ToStdString(), archetypeType);

    Move(m_dialog->m_availableList, m_dialog->m_addComponentButton, {"Model", "Body"});
    // The expected order of the groups is taken from the components themselves.
    const std::vector<std::string> types = ComponentTypes();
    ASSERT_EQ(types.size(), 2u);
    std::vector<std::string> groups;
    for (unsigned i = 0; i < root->GetChildCount(); ++i) groups.push_back(root->Item(i)->GetLabel().ToStdString());
    EXPECT_EQ(groups, (std::vector<std::string>{archetypeType, types[0], types[1]}));

    // A value typed into a row of an added component's group, as the grid
    // reports it: the member keeps its value.
    wxPGProperty* row = nullptr;
    // Starts at 1 to skip the archetype's own group and stops at the first added component that
    // has a float row.
    for (unsigned i = 1; i < root->GetChildCount() && !row; ++i) row = FirstFloatRow(root->Item(i));
    ASSERT_NE(row, nullptr);
    // Points straight into the component, so it is valid only while that component lives; the
    // comparison is made before the removal below.
    const auto* member = static_cast<const float*>(KEDT::GetBinding(row)->m_value);
    const float before = *member;
    wxPropertyGridEvent edit(wxEVT_PG_CHANGING, m_dialog->m_archetypeGrid->GetId());
    edit.SetEventObject(m_dialog->m_archetypeGrid);
    edit.SetProperty(row);
    edit.SetPropertyValue(wxVariant(static_cast<double>(before) + 123.0));
    m_dialog->m_archetypeGrid->ProcessWindowEvent(edit);
    // Stores the new value in the row as well, as if the edit had been accepted. With a member of
    // 1.0 the row holds 124.0 and the member must still read 1.0.
    row->SetValue(wxVariant(static_cast<double>(before) + 123.0));
    EXPECT_EQ(*member, before);

    // Removing a type takes its group away.
    Move(m_dialog->m_attachedList, m_dialog->m_removeComponentButton, {types[0]});
    // Three groups less one leaves the archetype and the second type.
    EXPECT_EQ(root->GetChildCount(), 2u);
}

}  // namespace
