/*
 * Checks how source files are matched to conversions, where their outputs go and what a conversion
 * leaves on disk. The rule tests build the registered list and compare its answers with tables of
 * Windows path texts, touching no files. The tree tests write real files into a temporary folder,
 * hand the conversions backslash paths to them and read the result back. Both groups depend on the
 * global working and resources folders, so a ScopedFolders object has to be alive while
 * conversions are created and used.
 */
#include "conversion.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>
#include <typeinfo>

#include "conversions.h"
#include "converterfolders.h"
#include "fevcopyconversion.h"
#include "fsbcopyconversion.h"
#include "kelvoexception.h"
#include "levelcopyconversion.h"
#include "mayabinaryconversion.h"
#include "photoshopdocconversion.h"
#include "previewcopyconversion.h"
#include "testsupport/tempdir.h"

namespace {

// Points the program-wide folders at the given texts for one test.
class ScopedFolders {
public:
    // The initialisers copy both globals before the body overwrites their texts; the destructor
    // needs those copies.
    ScopedFolders(const std::string& working, const std::string& resources)
        : m_working(g_workingFolder), m_resources(g_resourcesFolder) {
        g_workingFolder.m_path = working;
        g_resourcesFolder.m_path = resources;
    }
    // Runs also when a fatal assertion returns early from a test, so the next test doesn't inherit
    // this one's folders.
    ~ScopedFolders() {
        g_workingFolder.m_path = m_working.m_path;
        g_resourcesFolder.m_path = m_resources.m_path;
    }

private:
    KUTL::Path m_working;
    KUTL::Path m_resources;
};

// Sets access and modification time to the same whole second. A fatal assertion returns just from
// this helper, so after a failure the calling test carries on with the old time.
void SetModifiedTime(const std::filesystem::path& file, time_t seconds) {
    utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(file.c_str(), &times), 0) << file;
}

// The order matters beyond this test: the lookup table of the next test names conversions by their
// index in this list.
TEST(ConversionRules, SixConversionsInRegistrationOrder) {
    ScopedFolders folders("C:\\Work\\Game", "C:\\Work\\Resources");
    const ConversionList conversions = CreateConversions();
    // The type is held by reference because std::type_info cannot be copied; the objects typeid
    // refers to last until the program ends.
    struct Rule {
        const std::type_info& type;
        const char* folder;
        const char* extension;
        const char* outFolder;
        const char* outExtension;
    };
    const Rule rules[] = {
        {typeid(MayaBinaryConversion), "Art\\Assets", "mb", "Models", "kmb"},
        {typeid(PhotoshopDocConversion), "Art\\Assets", "psd", "Textures", "png"},
        {typeid(FEVCopyConversion), "Sound", "fev", "Audio", "fev"},
        {typeid(FSBCopyConversion), "Sound", "fsb", "Audio", "fsb"},
        {typeid(LevelCopyConversion), "Design\\Level Design\\Maps", "xml", "Levels", "xml"},
        {typeid(PreviewCopyConversion), "Art\\Previews", "png", "Previews", "png"},
    };
    // Fatal, because the loop below uses one index for both the list and the table.
    ASSERT_EQ(conversions.size(), std::size(rules));
    for (size_t i = 0; i < conversions.size(); ++i) {
        const Conversion& c = *conversions[i];
        SCOPED_TRACE(rules[i].folder + std::string(" ") + rules[i].extension);
        // Applied to a reference to a polymorphic object, typeid gives the derived class, not
        // Conversion.
        EXPECT_EQ(typeid(c), rules[i].type);
        EXPECT_EQ(c.m_sourceFolder, rules[i].folder);
        EXPECT_EQ(c.m_sourceExtension, rules[i].extension);
        // Fatal as well, since the next lines read element 0.
        ASSERT_EQ(c.m_outputRules.size(), 1u);
        EXPECT_EQ(c.m_outputRules[0].m_folder.m_path, rules[i].outFolder);
        EXPECT_EQ(c.m_outputRules[0].m_extension, rules[i].outExtension);
        EXPECT_EQ(c.GetOutputRule(rules[i].outExtension).m_path, rules[i].outFolder);
        // None of the six rules has the extension obj, so returning normally is the failure. An
        // exception of another type would leave the try block and be reported by the test
        // framework.
        try {
            c.GetOutputRule("obj");
            ADD_FAILURE() << "no exception for an unregistered extension";
        } catch (const KUTL::KelvoException& e) {
            EXPECT_STREQ(e.what(), "Could not get sub-path from extension. Extension has not been registered.");
        }
    }
}

// The working folder ends in a backslash here and has none in the test above, while the resources
// folder has none in either. The expected outputs have exactly one separator at each joint.
TEST(ConversionRules, FindConversionAndOutputPaths) {
    ScopedFolders folders("C:\\Work\\Game\\", "C:\\Work\\Resources");
    const ConversionList conversions = CreateConversions();
    struct Case {
        const char* file;
        int conversion;  // index in registration order, -1 for none
        const char* extra;
        const char* output;
    };
    // In the first row the working folder and Art\Assets are taken off the front, which leaves
    // Ships as the extra path. The output is then the resources folder, Models, Ships and m_hull
    // with kmb in place of mb. The a.fev row mixes both slashes in its working folder part and
    // still matches.
    const Case cases[] = {
        {"C:\\Work\\Game\\Art\\Assets\\Ships\\m_hull.mb", 0, "Ships", "C:\\Work\\Resources\\Models\\Ships\\m_hull.kmb"},
        {"C:\\Work\\Game\\Art\\Assets\\m_crate.mb", 0, "", "C:\\Work\\Resources\\Models\\m_crate.kmb"},
        {"C:\\Work\\Game\\Art\\Assets\\Ships\\Hulls\\h.psd", 1, "Ships\\Hulls",
         "C:\\Work\\Resources\\Textures\\Ships\\Hulls\\h.png"},
        {"C:/Work/Game\\Sound\\Banks\\a.fev", 2, "Banks", "C:\\Work\\Resources\\Audio\\Banks\\a.fev"},
        {"C:\\Work\\Game\\Sound\\music.fsb", 3, "", "C:\\Work\\Resources\\Audio\\music.fsb"},
        {"C:\\Work\\Game\\Design\\Level Design\\Maps\\Hangar\\Hangar.xml", 4, "Hangar",
         "C:\\Work\\Resources\\Levels\\Hangar\\Hangar.xml"},
        {"C:\\Work\\Game\\Art\\Previews\\p.png", 5, "", "C:\\Work\\Resources\\Previews\\p.png"},
        // The extension and the prefixes compare with case.
        {"C:\\Work\\Game\\Art\\Assets\\Props\\Crates\\m_crate.MB", -1, "", ""},
        {"C:\\work\\game\\Art\\Assets\\m_crate.mb", -1, "", ""},
        {"C:\\Work\\Game\\art\\assets\\m_crate.mb", -1, "", ""},
        // A png outside Art\Previews, a level outside the maps, a file of no conversion.
        {"C:\\Work\\Game\\Art\\Assets\\t.png", -1, "", ""},
        {"C:\\Work\\Game\\Sound\\x.xml", -1, "", ""},
        {"C:\\Work\\Game\\Sound\\notes.txt", -1, "", ""},
        {"C:\\Work\\Other\\Sound\\a.fev", -1, "", ""},
        {"C:\\Work\\Game\\Sound", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const KUTL::Path file(c.file);
        Conversion* found = FindConversion(conversions, file);
        if (c.conversion < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // Compares addresses: the lookup returns a pointer to the object owned by the list, so the
        // list has to outlive it. The cast is reached only with an index of 0 or more.
        ASSERT_EQ(found, conversions[static_cast<size_t>(c.conversion)].get());
        EXPECT_TRUE(found->MatchesFile(file));
        // Starts with a text so that rows expecting an empty extra path show that the old content
        // is replaced.
        KUTL::Path extra("junk");
        ASSERT_TRUE(found->GetExtraPath(file, &extra));
        EXPECT_EQ(extra.m_path, c.extra);
        EXPECT_EQ(found->GetOutputPath(file, found->m_outputRules[0], extra).m_path, c.output);
    }
}

class ConversionTree : public testing::Test {
protected:
    // m_dir is declared before m_folders because its path is needed here. Destruction runs the
    // other way, so the globals are restored before the temporary folder object goes.
    ConversionTree() : m_folders(m_dir.Str() + "/work", m_dir.Str() + "/res") {
        std::filesystem::create_directories(m_dir / "work");
        std::filesystem::create_directories(m_dir / "res");
    }

    // The path the watcher reports for a file below the working folder.
    static KUTL::Path Source(const std::string& relative) { return KUTL::Path(g_workingFolder.m_path + "\\" + relative); }

    testsupport::TempDir m_dir;
    ScopedFolders m_folders;
};

TEST_F(ConversionTree, NeedsConversionComparesWholeSeconds) {
    FEVCopyConversion fev;
    const auto source = m_dir.Write("work/Sound/a.fev", "bank");
    // The result mixes separators, a native temporary path followed by \Sound\a.fev, and the
    // conversion has to find the file on disk from it.
    const KUTL::Path file = Source("Sound\\a.fev");
    SetModifiedTime(source, 1'700'000'000);
    EXPECT_TRUE(fev.NeedsConversion(file)) << "output missing";

    const auto output = m_dir.Write("res/Audio/a.fev", "old");
    SetModifiedTime(output, 1'700'000'000);
    EXPECT_FALSE(fev.NeedsConversion(file)) << "equal times are up to date";
    // With the source at ...001 and the output at ...000 one second is enough to need work; moving
    // the output to ...005 below makes it current again.
    SetModifiedTime(source, 1'700'000'001);
    EXPECT_TRUE(fev.NeedsConversion(file)) << "source one second newer";
    SetModifiedTime(output, 1'700'000'005);
    EXPECT_FALSE(fev.NeedsConversion(file)) << "output newer";

    // The first path has the wrong extension and the second the wrong folder, so a missing output
    // doesn't count for them.
    EXPECT_FALSE(fev.NeedsConversion(Source("Sound\\a.fsb")));
    EXPECT_FALSE(fev.NeedsConversion(Source("Art\\a.fev")));
}

TEST_F(ConversionTree, CopyConversionsWriteTheOutputTree) {
    struct Case {
        std::unique_ptr<Conversion> conversion;
        const char* source;
        const char* output;
    };
    // A plain array, because unique_ptr makes Case move-only and filling a vector from an
    // initializer list would copy it.
    Case cases[] = {
        {std::make_unique<FEVCopyConversion>(), "Sound\\Banks\\Deep\\a.fev", "res/Audio/Banks/Deep/a.fev"},
        {std::make_unique<FSBCopyConversion>(), "Sound\\b.fsb", "res/Audio/b.fsb"},
        {std::make_unique<LevelCopyConversion>(), "Design\\Level Design\\Maps\\Hangar\\Hangar.xml",
         "res/Levels/Hangar/Hangar.xml"},
        {std::make_unique<PreviewCopyConversion>(), "Art\\Previews\\p.png", "res/Previews/p.png"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string native = std::string("work/") + c.source;
        // On the host a backslash is an ordinary character in a file name, so the file has to be
        // written with forward slashes to get real folders.
        for (char& ch : native)
            if (ch == '\\') ch = '/';
        // 3000 bytes are two full chunks and a last one of 952, which covers the partial read at
        // the end.
        const std::string content(3000, c.source[0]);  // more than one 1024-byte chunk
        SetModifiedTime(m_dir.Write(native, content), 1'600'000'000);
        const KUTL::Path file = Source(c.source);
        ASSERT_TRUE(c.conversion->NeedsConversion(file));
        ASSERT_TRUE(c.conversion->Convert(file));
        EXPECT_EQ(testsupport::TempDir::Read(m_dir / c.output), content);
        if (dynamic_cast<FSBCopyConversion*>(c.conversion.get()) == nullptr) {
            // A copy keeps the source's time, so the next start pass skips it.
            EXPECT_FALSE(c.conversion->NeedsConversion(file));
        }
        // Overwrites an existing output.
        m_dir.Write(native, "new");
        // Convert does not depend on NeedsConversion having been asked. Three bytes replace 3000
        // here, so a leftover tail of the old output would show in the comparison.
        EXPECT_TRUE(c.conversion->Convert(file));
        EXPECT_EQ(testsupport::TempDir::Read(m_dir / c.output), "new");
    }
}

TEST_F(ConversionTree, CopyConversionsFailOutsideTheirFolderAndForMissingSources) {
    m_dir.Write("work/Sound/a.fev", "x");
    FEVCopyConversion fev;
    LevelCopyConversion level;
    PreviewCopyConversion preview;
    // The file exists but belongs to another conversion.
    EXPECT_FALSE(level.Convert(Source("Sound\\a.fev")));
    // Folder and extension fit the rule, but the path does not start with the working folder.
    EXPECT_FALSE(fev.Convert(KUTL::Path(m_dir.Str() + "/elsewhere\\Sound\\a.fev")));
    EXPECT_FALSE(level.Convert(Source("Design\\Level Design\\Maps\\Gone\\Gone.xml")));
    EXPECT_FALSE(preview.Convert(Source("Art\\Previews\\gone.png")));
    // A missing source must not leave an empty output folder behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Levels"));
}

// Both files lie in the right folder with the right extension, so it is their content that makes
// Convert fail. It has to report this by returning false, as an exception would fail the test.
TEST_F(ConversionTree, SceneAndDocumentThatCannotBeReadFail) {
    m_dir.Write("work/Art/Assets/m.mb", "scene");
    m_dir.Write("work/Art/Assets/t.psd", "doc");
    MayaBinaryConversion maya;
    PhotoshopDocConversion photoshop;
    EXPECT_FALSE(maya.Convert(Source("Art\\Assets\\m.mb")));
    EXPECT_FALSE(photoshop.Convert(Source("Art\\Assets\\t.psd")));
}

TEST_F(ConversionTree, CollisionListsAreReadOnlyWhenAllThreeExist) {
    m_dir.Write("work/Collision/no_collision.kcol", "m_crate \r\n\r\nm_barrel\n");
    m_dir.Write("work/Collision/hull_collision.kcol", "m_ship");
    {
        // The lists are filled on construction, and with one of the three files absent the two
        // existing ones are ignored too.
        FEVCopyConversion conversion;
        EXPECT_TRUE(conversion.m_noCollision.empty());
        EXPECT_TRUE(conversion.m_hullCollision.empty());
        EXPECT_TRUE(conversion.m_accurateCollision.empty());
    }
    // An empty file is enough to complete the set.
    m_dir.Write("work/Collision/accurate_collision.kcol", "");
    MayaBinaryConversion conversion;
    // Carriage returns are dropped but the space after m_crate stays, the blank line becomes an
    // empty entry, and the final line end adds no fourth one. A last line without a line end, such
    // as m_ship, still counts.
    EXPECT_EQ(conversion.m_noCollision, (std::vector<std::string>{"m_crate ", "", "m_barrel"}));
    EXPECT_EQ(conversion.m_hullCollision, (std::vector<std::string>{"m_ship"}));
    EXPECT_TRUE(conversion.m_accurateCollision.empty());
}

}  // namespace
