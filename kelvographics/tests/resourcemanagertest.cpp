#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "resources/resourcemanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using KelvoGFX::iResource;
using KelvoGFX::ResourceManager;
using KUTL::KelvoPointer;

// A resource whose reload succeeds.
class Reloadable : public iResource {
public:
    using iResource::iResource;
    bool Reload() override { return true; }
};

TEST(ResourceManagerTest, KeysLowerLettersAndTurnSlashes) {
    EXPECT_EQ(ResourceManager::MakeKey("Textures/UI\\T_Ui_A.PNG"), "textures\\ui\\t_ui_a.png");
    EXPECT_EQ(ResourceManager::MakeKey("A//B"), "a\\\\b");

    ResourceManager manager(nullptr);
    KelvoPointer<iResource> added = manager.Add<iResource>("Shaders/Default.psh", new iResource("Shaders/Default.psh"));
    EXPECT_EQ(manager.Find<iResource>("shaders\\DEFAULT.psh"), added);
    EXPECT_EQ(manager.Find<KelvoGFX::iFont>("shaders\\default.psh").Get(), nullptr);  // another class
    EXPECT_EQ(manager.Find<iResource>("missing").Get(), nullptr);
    EXPECT_EQ(manager.GetLookupCount(), 3);

    // Removal by name lowers the letters only.
    EXPECT_FALSE(manager.Remove("Shaders/Default.psh"));
    EXPECT_TRUE(manager.Remove("Shaders\\Default.psh"));
    EXPECT_NE(added.Get(), nullptr);  // still held here
}

TEST(ResourceManagerTest, ReleasedResourcesDieAndWarnWhenOthersStillHoldThem) {
    ResourceManager manager(nullptr);
    struct Case {
        int extraHolders;
        const char* output;
    };
    const Case cases[] = {
        {1, ""},
        {0, "Warning: Resource deleted before all references were resolved!\n"},
        {2, "Warning: Resource deleted before all references were resolved!\n"},
    };
    for (const Case& c : cases) {
        KelvoPointer<iResource> holder = manager.Add<iResource>("r", new iResource("r"));
        KelvoPointer<iResource> second = c.extraHolders == 2 ? holder : KelvoPointer<iResource>();
        manager.ReleaseResource(holder);
        if (c.extraHolders == 0) holder = KelvoPointer<iResource>();
        testsupport::CaptureStdout out;
        manager.DeleteReleased();
        EXPECT_EQ(out.Text(), c.output) << c.extraHolders;
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(manager.GetCacheSize(), 0u);
        EXPECT_EQ(manager.GetReleaseListSize(), 0u);
    }
}

TEST(ResourceManagerTest, FontsComeBackFromTheReleaseList) {
    ResourceManager manager(nullptr);
    KelvoPointer<KelvoGFX::iFont> font = manager.Add<KelvoGFX::iFont>("_FONT_Arial_", new KelvoGFX::iFont("_font_arial_"));
    manager.ReleaseResource(font);
    EXPECT_EQ(manager.GetFont("Arial"), font);
    EXPECT_EQ(manager.GetReleaseListSize(), 0u);
    manager.DeleteReleased();
    EXPECT_NE(font.Get(), nullptr);
}

TEST(ResourceManagerTest, ChangedFilesReloadWhenCached) {
    testsupport::TempDir temp;
    std::filesystem::create_directories(temp / "Game" / "Bin");
    std::filesystem::create_directories(temp / "Resources" / "Shaders");
    testsupport::ScopedWorkingDir inGame(temp / "Game" / "Bin");
    ResourceManager manager(nullptr);
    ASSERT_EQ(manager.Initialize(), KelvoGFX::GR_OK);
    KelvoPointer<iResource> shader =
        manager.Add<iResource>("Shaders\\Fill.psh", new Reloadable("Shaders\\Fill.psh"));

    temp.Write("Resources/Shaders/Fill.psh", "void main() {}\n");
    temp.Write("Resources/level.xml", "<Level/>\n");
    testsupport::CaptureStdout out;
    manager.ReloadChangedFiles();
    std::string text = out.Text();
    EXPECT_NE(text.find("Reloaded ..\\..\\Resources\\Shaders\\Fill.psh\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to reload ..\\..\\Resources\\level.xml\n"), std::string::npos) << text;
    EXPECT_EQ(shader->GetReloadCount(), 1);
}

}  // namespace
