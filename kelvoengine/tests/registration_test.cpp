/*
 * Checks the constructor list that the engine's type registrations fill in
 * EngineModuleInterface::Instance(). Find looks a constructor up by its registered name, and the
 * tests go on from there to the type's metadata, its source file and its header list. The names
 * are compared as one ordered list, so adding, removing or reordering a registration needs a
 * matching change here. The last test builds an interface of its own, to separate what a new
 * instance holds from what registration adds to the shared one.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace {

using Strings = std::vector<std::string>;

// The size is tested first because the subtraction is unsigned: for a text shorter than the tail
// it would wrap to a huge position, and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Compares the text of the names, not their pointers, and returns the first match. A missing name
// gives nullptr, which some tests expect and others must rule out before they use the result.
KENG::IEngineObjectConstructor* Find(const std::string& name) {
    for (auto* constructor : KENG::EngineModuleInterface::Instance().GetConstructors())
        if (name == constructor->GetName()) return constructor;
    return nullptr;
}

TEST(Registration, ProgramExportsModuleInterface) {
    // A null file name opens the running program itself, so the lookup succeeds when the function
    // is exported as a dynamic symbol. Closing this handle does not unload the program, and the
    // symbol stays callable.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    void* symbol = dlsym(self, "GetPerModuleInterface");
    dlclose(self);
    ASSERT_NE(symbol, nullptr);
    auto function = reinterpret_cast<GetPerModuleInterfaceFunction>(symbol);
    EXPECT_EQ(function(), &KENG::EngineModuleInterface::Instance());
}

TEST(Registration, EngineTypesRegisterInLinkOrder) {
    Strings names;
    for (auto* constructor : KENG::EngineModuleInterface::Instance().GetConstructors()) {
        names.push_back(constructor->GetName());
        EXPECT_EQ(constructor->GetMeta()->GetName(), constructor->GetName());
    }
    EXPECT_EQ(names, (Strings{"Component", "ReferenceObject", "Rail", "Graphics", "Game", "Controller", "Transform",
                              "Entity", "Body", "Model", "Agent", "Camera", "SplineCamera", "Physics", "Destructible",
                              "ParticleSystem", "PointLight", "Emitter", "CheckPoint", "Input", "GameMode", "Audio",
                              "EditorCamera", "Listener", "PlayerCamera", "Editor", "Menu", "MenuManager",
                              "MenuExitBackButton", "MenuExitConfirm", "MenuPause", "MenuOptions", "Sprite", "Text", "System", "EnvironmentVolume", "Translation", "KillBox", "Decal", "PushBox",
                              "Trigger"}));
    EXPECT_EQ(Find("EngineObject"), nullptr);  // described, never created by name
    EXPECT_EQ(Find("Factory"), nullptr);
}

TEST(Registration, MetadataBasesKeepTheirQuirks) {
    struct Case {
        const char* type;
        const char* kind;
        bool isA;
    };
    // IsA answers from the bases registered in the metadata, and a type's name does not foretell
    // the answer: MenuPause is a Menu but MenuManager is not, and SplineCamera is a Component but
    // not a Camera.
    for (const Case& c : {Case{"Graphics", "System", true}, Case{"Input", "System", false},
                          Case{"Audio", "System", false}, Case{"SplineCamera", "Camera", false},
                          Case{"SplineCamera", "Component", true}, Case{"PlayerCamera", "Camera", true},
                          Case{"Controller", "ReferenceObject", false}, Case{"Controller", "EngineObject", true},
                          Case{"MenuManager", "Menu", false}, Case{"MenuPause", "Menu", true},
                          Case{"MenuExitConfirm", "ReferenceObject", true}, Case{"Transform", "EngineObject", true}}) {
        auto* constructor = Find(c.type);
        ASSERT_NE(constructor, nullptr) << c.type;
        EXPECT_EQ(constructor->GetMeta()->IsA(c.kind), c.isA) << c.type << " is a " << c.kind;
    }
    EXPECT_TRUE(Find("Input")->GetMeta()->GetBases().empty());
    KUTL::MetaType* engineObject = KUTL::MetaOf<KENG::EngineObject>();
    ASSERT_NE(engineObject->FindMember("m_objectName"), nullptr);
    EXPECT_TRUE(engineObject->FindMember("m_objectName")->m_serializable);
    EXPECT_FALSE(engineObject->FindMember("m_objectID")->m_serializable);
    EXPECT_FALSE(engineObject->FindMember("m_constructionID")->m_serializable);
}

TEST(Registration, ConstructorsNameTheirSourceAndHeaders) {
    auto* component = Find("Component");
    EXPECT_TRUE(EndsWith(component->GetFileName(), "src/engine/component.cpp")) << component->GetFileName();
    ASSERT_NE(component->GetIncludeFile(0), nullptr);
    EXPECT_TRUE(EndsWith(component->GetIncludeFile(0), "moduleinterface/enginemoduleinterface.h"));
    // The first nullptr ends the list, so count becomes the number of headers. Asking for count +
    // 1 as well shows that an index beyond the end also gives nullptr.
    unsigned count = 0;
    while (component->GetIncludeFile(count)) ++count;
    EXPECT_GT(count, 1u);
    EXPECT_EQ(component->GetIncludeFile(count + 1), nullptr);

    // The first type of a unit reports the unit's headers, later ones none.
    auto* menu = Find("Menu");
    auto* manager = Find("MenuManager");
    EXPECT_STREQ(menu->GetFileName(), manager->GetFileName());
    ASSERT_NE(menu->GetIncludeFile(0), nullptr);
    EXPECT_TRUE(EndsWith(menu->GetIncludeFile(0), "moduleinterface/enginemoduleinterface.h"));
    // Collected in index order, so back() is the last header listed: the unit's list begins with
    // the module interface header and ends with menuoptions.h.
    Strings menuHeaders;
    for (unsigned i = 0; menu->GetIncludeFile(i); ++i) menuHeaders.push_back(menu->GetIncludeFile(i));
    EXPECT_TRUE(EndsWith(menuHeaders.back(), "menus/menuoptions.h"));
    EXPECT_EQ(manager->GetIncludeFile(0), nullptr);
    for (const char* name : {"MenuExitBackButton", "MenuExitConfirm", "MenuPause", "MenuOptions"}) {
        auto* page = Find(name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_STREQ(page->GetFileName(), menu->GetFileName()) << name;
        EXPECT_EQ(page->GetIncludeFile(0), nullptr) << name;
    }
}

TEST(Registration, FreshModuleInterfaceNeedsOnlyItsOwnSource) {
    // A separate instance, not the one Instance() returns. The engine's registrations do not show
    // up in it, and adding extra.cpp leaves the shared list as it was.
    KENG::EngineModuleInterface fresh;
    ASSERT_EQ(fresh.GetRequiredSourceFiles().size(), 1u);
    EXPECT_TRUE(EndsWith(fresh.GetRequiredSourceFiles()[0].m_path, "moduleinterface/enginemoduleinterface.cpp"));
    EXPECT_TRUE(fresh.GetConstructors().empty());
    fresh.AddRequiredSourceFile("extra.cpp");
    EXPECT_EQ(fresh.GetRequiredSourceFiles().back().m_path, "extra.cpp");
}

}  // namespace
