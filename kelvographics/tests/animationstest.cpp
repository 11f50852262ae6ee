/*
 * Runs the .atx texture animation loader, the .anim set loader and the resource cache in front of
 * them on real files in temporary directories. The loader tests hand a full path straight to Load.
 * The fixture tests first change the working directory to Game/Bin, so that resource names lead to
 * the Resources tree two levels up, while .anim names are found in the working directory itself.
 * Files are written before they are asked for, because reading happens at the request or at a
 * reload.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "resources/animset.h"
#include "resources/resourcemanager.h"
#include "resources/textureanimationinfo.h"
#include "testsupport/tempdir.h"

namespace {

using KelvoGFX::AnimSet;
using KelvoGFX::iAnimation;
using KelvoGFX::ResourceManager;
using KelvoGFX::TextureAnimationInfo;

// Each value differs from the 1, 1, 1 and 1.0 that an unloaded info reports, so a field that was
// not read shows up.
const char kSheet[] = "columns: 4\nrows: 2\nframeCount: 8\nframeLength: 0.5\n";

TEST(TextureAnimationInfoTest, ReadsTheFourLinesOfAnAtxFile) {
    testsupport::TempDir temp;
    // The four numbers are what the getters must return after Load, whether it succeeded or not.
    struct Case {
        const char* file;
        std::string content;
        bool loads;
        int columns, rows, frameCount;
        float frameLength;
    };
    // Each field belongs to a line position. In row.atx the second line does not match, so rows
    // stays 1 while the lines after it are still read; in extra.atx the fifth line is past the
    // end, so columns stays 2. In long.atx "columns: 5" and 69 spaces make exactly 79 characters,
    // so "rows: 3" starts the next piece and counts as the second line.
    const Case cases[] = {
        {"sheet.atx", kSheet, true, 4, 2, 8, 0.5f},
        {"SHEET.ATX", kSheet, true, 4, 2, 8, 0.5f},
        {"sheet.txt", kSheet, false, 1, 1, 1, 1.0f},
        {"row.atx", "columns: 4\nrow: 2\nframeCount: 8\nframeLength: 0.5\n", true, 4, 1, 8, 0.5f},
        {"short.atx", "columns:3", true, 3, 1, 1, 1.0f},
        {"extra.atx", "columns: 2\nrows: 2\nframeCount: 3\nframeLength: 2\ncolumns: 9\n", true, 2, 2, 3, 2.0f},
        // Values the drawing would divide by are stored safely.
        {"zero.atx", "columns: 0\nrows: 0\nframeCount: 0\nframeLength: 0\n", true, 1, 1, 1, 1.0f},
        {"negative.atx", "columns: -4\nrows: -1\nframeCount: -8\nframeLength: -0.5\n", true, 1, 1, 1, 1.0f},
        {"nan.atx", "columns: 99999999999\nrows: 2\nframeCount: 2\nframeLength: nan\n", true, 2147483647, 2, 2,
         1.0f},
        {"huge.atx", "columns: 2\nrows: 2\nframeCount: 2\nframeLength: 1e300\n", true, 2, 2, 2, 1.0f},
        // A line of more than 79 characters goes on as the next line.
        {"long.atx", "columns: 5" + std::string(69, ' ') + "rows: 3\nframeCount: 4\n", true, 5, 3, 4, 1.0f},
    };
    for (const Case& c : cases) {
        std::filesystem::path file = temp.Write(c.file, c.content);
        TextureAnimationInfo info(c.file);
        EXPECT_EQ(info.Load(KUTL::Path(file.string())), c.loads) << c.file;
        EXPECT_EQ(info.GetColumns(), c.columns) << c.file;
        EXPECT_EQ(info.GetRows(), c.rows) << c.file;
        EXPECT_EQ(info.GetFrameCount(), c.frameCount) << c.file;
        EXPECT_FLOAT_EQ(info.GetFrameLength(), c.frameLength) << c.file;
        // The path is stored only by a successful Load; Reload depends on it.
        EXPECT_EQ(info.GetPath().m_path, c.loads ? file.string() : std::string()) << c.file;
    }
}

// A reload writes into the existing values and does not go back to defaults first: after the edit
// rows is still 2, not 1.
TEST(TextureAnimationInfoTest, ReloadKeepsFieldsWhoseLinesNoLongerMatch) {
    testsupport::TempDir temp;
    std::filesystem::path file = temp.Write("sheet.atx", kSheet);
    TextureAnimationInfo info("sheet.atx");
    EXPECT_FALSE(info.Reload());  // no path yet
    ASSERT_TRUE(info.Load(KUTL::Path(file.string())));

    temp.Write("sheet.atx", "columns: 3\nwhatever\n");
    EXPECT_TRUE(info.Reload());
    EXPECT_EQ(info.GetColumns(), 3);
    EXPECT_EQ(info.GetRows(), 2);
    EXPECT_EQ(info.GetFrameCount(), 8);
    EXPECT_FLOAT_EQ(info.GetFrameLength(), 0.5f);

    std::filesystem::remove(file);
    // When the file cannot be opened, Reload reports false and leaves the values of the last good
    // read.
    EXPECT_FALSE(info.Reload());
    EXPECT_EQ(info.GetColumns(), 3);
}

class ResourceFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory has to exist before it can become the working directory.
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
    }

    testsupport::TempDir m_temp;
    // Declared after m_temp, so it is destroyed first, while the temporary directory still exists.
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
};

TEST_F(ResourceFolderTest, TextureAnimationInfoIsCachedOnlyWhenItsFileReads) {
    m_temp.Write("Resources/Animations/Fire.atx", kSheet);
    m_temp.Write("Resources/Animations/Fire.txt", kSheet);
    // Reading these files needs no device, so the manager gets none.
    ResourceManager manager(nullptr);

    KUTL::KelvoPointer<TextureAnimationInfo> info = manager.GetTextureAnimationInfo("Animations/Fire.atx");
    ASSERT_NE(info.Get(), nullptr);
    EXPECT_EQ(info->GetName(), "Animations/Fire.atx");
    EXPECT_EQ(info->GetFrameCount(), 8);
    // Cache names match without regard to case or slash direction, so this spelling gives the same
    // object, not a second one.
    EXPECT_EQ(manager.GetTextureAnimationInfo("animations\\fire.ATX"), info);

    // A missing file and a wrong extension both give null and leave no entry behind, which the
    // cache size of 1 confirms.
    for (const char* name : {"Animations/Missing.atx", "Animations/Fire.txt"}) {
        EXPECT_EQ(manager.GetTextureAnimationInfo(name).Get(), nullptr) << name;
    }
    EXPECT_EQ(manager.GetCacheSize(), 1u);

    // Edited while cached: a reload reads the new values.
    m_temp.Write("Resources/Animations/Fire.atx", "columns: 2\n");
    // The cached object is refreshed in place, so the pointer taken earlier sees the new column
    // count.
    EXPECT_TRUE(manager.Reload("Animations/Fire.atx"));
    EXPECT_EQ(info->GetColumns(), 2);
    EXPECT_EQ(info->GetReloadCount(), 1);
}

// Builds one record of nine lines: the name, a line the reader skips, six integers counting up
// from first, and a float. AnimationText("Walk", 10, 0.25f) gives 10 to 15 and then 0.250000.
std::string AnimationText(const std::string& name, int first, float value) {
    std::string text = name + "\nignored\n";
    for (int i = 0; i < 6; ++i) text += std::to_string(first + i) + "\n";
    return text + std::to_string(value) + "\n";
}

TEST_F(ResourceFolderTest, AnimationSetsReadAnimationsUntilTheEndOrAFailedRead) {
    const std::string walk = AnimationText("Walk", 10, 0.25f);
    const std::string run = AnimationText("Run", 20, 1.5f);
    struct Case {
        const char* file;
        std::string content;
        std::vector<std::string> names;
    };
    // Records are parted by one line, and the last may end with such a line, without it, or
    // without a final newline. A record that breaks off is dropped and the ones before it are
    // kept. Words in place of numbers do not break a record, so "Odd" still counts.
    const Case cases[] = {
        {"separated.anim", walk + "\n" + run + "--\n", {"Walk", "Run"}},
        {"unseparated.anim", walk + "\n" + run, {"Walk", "Run"}},
        {"no-final-newline.anim", walk + "\n" + run.substr(0, run.size() - 1), {"Walk", "Run"}},
        // The third one has an empty value line: the read ends there.
        {"broken.anim", walk + "\n" + run + "\n" + "Jump\nignored\n1\n\n3\n4\n5\n6\n0.5\n", {"Walk", "Run"}},
        {"cut.anim", walk + "\n" + "Run\nignored\n1\n2\n", {"Walk"}},
        {"words.anim", "Odd\nx\nten\n2\n3\n4\n5\n6\nhalf\n", {"Odd"}},
        {"missing.anim", std::string(), {}},
    };
    for (const Case& c : cases) {
        // Empty content means that no file is written, which makes the missing-file case.
        if (!c.content.empty()) m_temp.Write(std::string("Game/Bin/") + c.file, c.content);
        AnimSet set(c.file);
        ASSERT_EQ(set.GetAnimations().size(), c.names.size()) << c.file;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(set.GetAnimations()[i]->m_name, c.names[i]) << c.file;
        }
        EXPECT_EQ(set.GetLabel(), "");
    }

    // Reads again a file the loop has written, this time for the numbers: "Run" started at 20, so
    // its six values are 20 to 25.
    AnimSet set("separated.anim");
    const KelvoGFX::Animation& runAnimation = *set.GetAnimations()[1];
    EXPECT_EQ(runAnimation.m_values[0], 20);
    EXPECT_EQ(runAnimation.m_values[5], 25);
    EXPECT_FLOAT_EQ(runAnimation.m_value, 1.5f);
    AnimSet words("words.anim");
    EXPECT_EQ(words.GetAnimations()[0]->m_values[0], 0);  // not a number
    EXPECT_FLOAT_EQ(words.GetAnimations()[0]->m_value, 0.0f);
}

TEST_F(ResourceFolderTest, InstancesAreMadeByExactName) {
    m_temp.Write("Game/Bin/set.anim", AnimationText("Walk", 10, 0.25f) + "\n" + AnimationText("Run", 20, 1.5f));
    ResourceManager manager(nullptr);
    KelvoGFX::AnimationSet* set = manager.GetAnimSet("set.anim");
    ASSERT_NE(set, nullptr);
    // The set's file name ignores case, unlike the animation names looked up below.
    EXPECT_EQ(manager.GetAnimSet("SET.anim"), set);  // one cache entry

    iAnimation* run = set->CreateInstance("Run");
    ASSERT_NE(run, nullptr);
    // The values of "Run" count from 20, so the third is 22 and the fourth 23.
    EXPECT_EQ(run->GetThird(), 22);
    EXPECT_EQ(run->GetFourth(), 23);
    run->Advance(0.5f);
    run->Advance(0.25f);
    EXPECT_FLOAT_EQ(static_cast<KelvoGFX::AnimInstance*>(run)->GetElapsed(), 0.75f);
    // Takes the address of the pointer so that it can clear the caller's copy.
    set->DestroyInstance(&run);
    EXPECT_EQ(run, nullptr);

    // Other case, a prefix, a longer name and an empty one all find nothing.
    for (const char* name : {"run", "RUN", "Ru", "Runs", ""}) {
        EXPECT_EQ(set->CreateInstance(name), nullptr) << name;
    }

    // A missing file gives an empty set, cached all the same.
    KelvoGFX::AnimationSet* empty = manager.GetAnimSet("missing.anim");
    // Unlike a missing .atx file, this one takes a cache entry, so the final size of 2 counts
    // set.anim and missing.anim.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->CreateInstance("Walk"), nullptr);
    EXPECT_FALSE(empty->Reload());
    EXPECT_EQ(manager.GetCacheSize(), 2u);
}

}  // namespace
