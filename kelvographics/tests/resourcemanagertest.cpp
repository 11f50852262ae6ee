#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "resources/material.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "render/rendermanager.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "resources/vertexshader.h"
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
    // Succeeds without touching a file or a device, so the reload test can use a manager built on
    // null.
    bool Reload() override { return true; }
};

// Entries are stored under a normalised key, so Find accepts other spellings of the same name.
TEST(ResourceManagerTest, KeysLowerLettersAndTurnSlashes) {
    EXPECT_EQ(ResourceManager::MakeKey("Textures/UI\\T_Ui_A.PNG"), "textures\\ui\\t_ui_a.png");
    // Slashes are turned one for one and runs are kept, so "A//B" and "A/B" are different keys.
    EXPECT_EQ(ResourceManager::MakeKey("A//B"), "a\\\\b");

    ResourceManager manager(nullptr);
    KelvoPointer<iResource> added = manager.Add<iResource>("Shaders/Default.psh", new iResource("Shaders/Default.psh"));
    EXPECT_EQ(manager.Find<iResource>("shaders\\DEFAULT.psh"), added);
    // The key matches, but the entry is not an iFont, so the typed lookup yields null rather than
    // a wrongly cast pointer.
    EXPECT_EQ(manager.Find<KelvoGFX::iFont>("shaders\\default.psh").Get(), nullptr);  // another class
    EXPECT_EQ(manager.Find<iResource>("missing").Get(), nullptr);
    // The three Find calls all count, whether they hit, met another class or missed. Add does not.
    EXPECT_EQ(manager.GetLookupCount(), 3);

    // Removal by name lowers the letters only.
    EXPECT_FALSE(manager.Remove("Shaders/Default.psh"));
    // Lowering this spelling gives the stored key. The one above kept its forward slash and so
    // matched nothing; callers of this overload must pass backslashes.
    EXPECT_TRUE(manager.Remove("Shaders\\Default.psh"));
    EXPECT_NE(added.Get(), nullptr);  // still held here
}

// One outside holder at the time of deletion is silent, while none or two print the warning.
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
        // The name can be reused because each round ends with an empty cache.
        KelvoPointer<iResource> holder = manager.Add<iResource>("r", new iResource("r"));
        // A copy shares the holder's block, which is how it too reads null once the resource is
        // gone.
        KelvoPointer<iResource> second = c.extraHolders == 2 ? holder : KelvoPointer<iResource>();
        manager.ReleaseResource(holder);
        // Dropped after the release, so that the manager is the last one holding the resource.
        if (c.extraHolders == 0) holder = KelvoPointer<iResource>();
        testsupport::CaptureStdout out;
        manager.DeleteReleased();
        EXPECT_EQ(out.Text(), c.output) << c.extraHolders;
        // The resource is destroyed even while pointers remain; they turn null instead of
        // dangling.
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(manager.GetCacheSize(), 0u);
        EXPECT_EQ(manager.GetReleaseListSize(), 0u);
    }
}

// GetFont("Arial") looks for the key "_font_arial_", and finds the font although it has already
// been handed back.
TEST(ResourceManagerTest, FontsComeBackFromTheReleaseList) {
    ResourceManager manager(nullptr);
    KelvoPointer<KelvoGFX::iFont> font = manager.Add<KelvoGFX::iFont>("_FONT_Arial_", new KelvoGFX::iFont("_font_arial_"));
    manager.ReleaseResource(font);
    EXPECT_EQ(manager.GetFont("Arial"), font);
    // Taking the font off the list is essential: left there, the next DeleteReleased would destroy
    // a font that had just been given out.
    EXPECT_EQ(manager.GetReleaseListSize(), 0u);
    manager.DeleteReleased();
    EXPECT_NE(font.Get(), nullptr);
}

TEST(ResourceManagerTest, ChangedFilesReloadWhenCached) {
    testsupport::TempDir temp;
    // Two levels deep, so that "..\..\Resources" from the working folder lands in the temporary
    // Resources folder.
    std::filesystem::create_directories(temp / "Game" / "Bin");
    std::filesystem::create_directories(temp / "Resources" / "Shaders");
    // Declared after temp, so it is destroyed first. It also has to precede Initialize, because
    // the manager uses relative paths.
    testsupport::ScopedWorkingDir inGame(temp / "Game" / "Bin");
    ResourceManager manager(nullptr);
    ASSERT_EQ(manager.Initialize(), KelvoGFX::GR_OK);
    KelvoPointer<iResource> shader =
        manager.Add<iResource>("Shaders\\Fill.psh", new Reloadable("Shaders\\Fill.psh"));

    // Both files are written after Initialize, so they count as changes made since then.
    temp.Write("Resources/Shaders/Fill.psh", "void main() {}\n");
    // Nothing is cached under this name, which makes it the case reported as a failed reload.
    temp.Write("Resources/level.xml", "<Level/>\n");
    testsupport::CaptureStdout out;
    manager.ReloadChangedFiles();
    std::string text = out.Text();
    // Searches for the lines instead of comparing the whole text, so their order and other reports
    // do not matter.
    EXPECT_NE(text.find("Reloaded ..\\..\\Resources\\Shaders\\Fill.psh\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to reload ..\\..\\Resources\\level.xml\n"), std::string::npos) << text;
    EXPECT_EQ(shader->GetReloadCount(), 1);
}

// Both names give the key "levels\a". The second Add neither replaces the entry nor returns it:
// the caller gets its own resource, outside the cache, and must use Find for the shared one.
TEST(ResourceManagerTest, AddKeepsTheEntryAlreadyUnderTheKey) {
    ResourceManager manager(nullptr);
    KelvoPointer<iResource> first = manager.Add<iResource>("Levels\\A", new iResource("Levels\\A"));
    KelvoPointer<iResource> second = manager.Add<iResource>("levels/a", new iResource("levels/a"));
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(manager.Find<iResource>("LEVELS\\a"), first);
    EXPECT_EQ(manager.GetCacheSize(), 1u);
}

// If the second hand-back were queued as well, DeleteReleased would meet a resource it had already
// destroyed.
TEST(ResourceManagerTest, AResourceHandedBackTwiceIsDestroyedOnce) {
    ResourceManager manager(nullptr);
    KelvoPointer<iResource> holder = manager.Add<iResource>("r", new iResource("r"));
    // A bystander, to show that the double release does not take another entry with it.
    KelvoPointer<iResource> other = manager.Add<iResource>("s", new iResource("s"));
    manager.ReleaseResource(holder);
    manager.ReleaseResource(holder);
    testsupport::CaptureStdout out;
    manager.DeleteReleased();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_NE(other.Get(), nullptr);
    EXPECT_EQ(manager.GetCacheSize(), 1u);
    EXPECT_EQ(manager.GetReleaseListSize(), 0u);
}

// A run of slashes of either kind becomes one backslash, also at the start or end. Letter case is
// kept, unlike in MakeKey.
TEST(ResourceManagerTest, TextureNamesCollapseSeparatorRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"Textures//UI\\\\a.png", "Textures\\UI\\a.png"},
        {"/\\Textures\\a.png", "\\Textures\\a.png"},
        {"a.png", "a.png"},
        {"Textures\\/", "Textures\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceManager::CollapseSeparators(c.first), c.second) << c.first;
}

class ResourceManagerDeviceTest : public FakeDeviceTest {
protected:
    // The manager is fetched from the device and is not released by the tests.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
    }
    ResourceManager* m_resources = nullptr;
};

TEST_F(ResourceManagerDeviceTest, AMissingTextureIsTheDefaultEntryAndIsTriedAgain) {
    // Loaded before the cache is counted, so the fallback is already part of the number compared
    // below.
    KelvoPointer<KelvoGFX::Texture> fallback = m_resources->GetTexture("__DEFAULT__.png");
    ASSERT_NE(fallback.Get(), nullptr);
    const size_t cached = m_resources->GetCacheSize();
    // The second round must warn again. If the failure had been remembered under the name, it
    // would be silent.
    for (int attempt = 0; attempt < 2; ++attempt) {
        testsupport::CaptureStdout out;
        KelvoPointer<KelvoGFX::Texture> texture = m_resources->GetTexture("Textures//Missing.png");
        EXPECT_EQ(texture, fallback);
        // The doubled slash in the request has been collapsed by the time the path is printed.
        EXPECT_EQ(out.Text(), "Warning: Could not load texture! \"..\\..\\Resources\\Textures\\Missing.png\"\n");
        EXPECT_EQ(m_resources->GetCacheSize(), cached);
    }
}

TEST_F(ResourceManagerDeviceTest, RenderTargetNamesAreFifteenCapitalsAndNeverRepeat) {
    // Holding the targets keeps them, and the names referred to below, alive for the whole test.
    std::vector<KelvoPointer<KelvoGFX::RenderTarget>> targets;
    std::set<std::string> names;
    for (int i = 0; i < 30; ++i) {
        targets.push_back(m_resources->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8));
        const std::string& name = targets.back()->GetName();
        EXPECT_EQ(name.size(), 15u);
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
        names.insert(name);
        // The name is in capitals and the key is lowered, so this also passes through the key
        // conversion.
        EXPECT_EQ(m_resources->Find<KelvoGFX::RenderTarget>(name), targets.back());
    }
    // A set drops duplicates, so equal sizes mean thirty different names. A repeat would matter
    // because Add keeps the older entry, leaving the new target unreachable by name.
    EXPECT_EQ(names.size(), targets.size());
    // Removed by its resource, a target leaves the cache at once.
    EXPECT_TRUE(m_resources->Remove(KelvoPointer<iResource>(targets[3])));
    EXPECT_EQ(m_resources->Find<KelvoGFX::RenderTarget>(targets[3]->GetName()).Get(), nullptr);
    // Leaving the cache does not destroy the target while the vector holds it.
    EXPECT_NE(targets[3].Get(), nullptr);
    EXPECT_FALSE(m_resources->Remove(KelvoPointer<iResource>()));
}

TEST_F(ResourceManagerDeviceTest, ShutDownWarnsOnceForATextureStillHeld) {
    // The default material holds the default textures: materials go first,
    // so only the texture held here is reported.
    KelvoPointer<KelvoGFX::Texture> held = m_resources->GetTexture("__DEFAULT__.png");
    KelvoPointer<KelvoGFX::Material> material = m_resources->GetMaterial("__DEFAULT_MATERIAL__");
    // Given up at once, so that the material is not itself a resource still held from outside at
    // shutdown.
    material = KelvoPointer<KelvoGFX::Material>();
    // The render manager's frame targets leave with its Release, as when the
    // device is deleted.
    ASSERT_EQ(m_device->GetRenderManager()->Release(), KelvoGFX::GR_OK);
    // Started after the Release above, so its output is not mixed in. Comparing the whole text
    // proves that there was one warning.
    testsupport::CaptureStdout out;
    m_resources->ShutDown();
    EXPECT_EQ(out.Text(), "Warning: Resource deleted before all references were resolved!\n");
    // As with DeleteReleased, the held pointer turns null. Unlike there, a single outside holder
    // is enough for the warning.
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(m_resources->GetCacheSize(), 0u);
}

TEST_F(ResourceManagerDeviceTest, LoadByExtensionComparesTheExtensionExactly) {
    m_temp.Write("Resources/Shaders/Fill.psh", "void main() {}\n");
    // Exists on disk, so the null result for this name below comes from the capital extension and
    // not from an absent file.
    m_temp.Write("Resources/Shaders/FILL.PSH", "void main() {}\n");
    testsupport::CaptureStderr debug;  // no shader compiles on the stand-in
    testsupport::CaptureStdout logs;
    KelvoPointer<iResource> shader = m_resources->LoadByExtension("Shaders\\Fill.psh");
    ASSERT_NE(shader.Get(), nullptr);
    // The cast tells which class the extension selected; the loader returns just the common base.
    EXPECT_NE(dynamic_cast<KelvoGFX::PixelShader*>(shader.Get()), nullptr);
    EXPECT_EQ(m_resources->Find<KelvoGFX::PixelShader>("shaders\\fill.psh"), shader) << "cached though it failed";
    // No such file was written, yet an object comes back: the extension decides the class, and a
    // failed load does not turn the result into null.
    EXPECT_NE(dynamic_cast<KelvoGFX::VertexShader*>(m_resources->LoadByExtension("Shaders\\Fill.vsh").Get()),
              nullptr);
    EXPECT_NE(dynamic_cast<KelvoGFX::Texture*>(m_resources->LoadByExtension("__DEFAULT__.png").Get()), nullptr);
    // Capital and mixed-case extensions, an extension with no loader, and a name without a dot all
    // give null.
    for (const char* name : {"Shaders\\FILL.PSH", "Shaders\\Fill.Vsh", "a.PNG", "Levels\\a.xml", "noextension"}) {
        EXPECT_EQ(m_resources->LoadByExtension(name).Get(), nullptr) << name;
    }
}

// Of the five files, a.psh and Post/b.psh should be cached. The others differ in letter case,
// extension or folder.
TEST_F(ResourceManagerDeviceTest, LoadDirectoryLoadsEveryFileOfTheExtensionBelowTheFolder) {
    m_temp.Write("Resources/Shaders/a.psh", "void main() {}\n");
    m_temp.Write("Resources/Shaders/Post/b.psh", "void main() {}\n");
    m_temp.Write("Resources/Shaders/Post/C.PSH", "void main() {}\n");
    m_temp.Write("Resources/Shaders/d.vsh", "void main() {}\n");
    m_temp.Write("Resources/Other/e.psh", "void main() {}\n");
    const size_t before = m_resources->GetCacheSize();
    {
        // The captures end with this block, so a failed check below can still print its message.
        testsupport::CaptureStderr debug;
        testsupport::CaptureStdout logs;
        // The folder is relative to Resources and the extension is given without a dot.
        m_resources->LoadDirectory("Shaders", "psh");
    }
    EXPECT_NE(m_resources->Find<KelvoGFX::PixelShader>("Shaders\\a.psh").Get(), nullptr);
    EXPECT_NE(m_resources->Find<KelvoGFX::PixelShader>("Shaders\\Post\\b.psh").Get(), nullptr);
    // "PSH" passes the folder's lowered test, then fails LoadByExtension's exact one.
    EXPECT_EQ(m_resources->GetCacheSize(), before + 2);
}

}  // namespace
