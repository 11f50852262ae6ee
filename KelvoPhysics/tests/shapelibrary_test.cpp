/*
 * Runs ShapeLibrary against real files in a temporary folder made anew for each test: files are
 * written, the library is opened over the folder, files are added, changed, renamed or removed,
 * and Update picks up the difference. Lists are looked up by base name, and HullNames turns a list
 * into names so that content and order can be compared. The order of calls matters: what is
 * written before Open belongs to the first load and isn't reported, while what is written after it
 * counts as a change in Update and, if it loads, appears in m_reloadedNames.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "physicstest.h"
#include "shapelibrary.h"
#include "shapemesh.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using KMAT::Vector3;
using physicstest::BoxHull;
using physicstest::ShapeBytes;

class ShapeLibraryTest : public ::testing::Test {
protected:
    // Library over the temp folder with no wait before reloads.
    std::unique_ptr<KPHY::ShapeLibrary> Open() {
        return std::make_unique<KPHY::ShapeLibrary>(KUTL::Path(m_dir.Str()), 0);
    }

    // A missing list and an empty one both give an empty vector, so tests that need to tell them
    // apart call FindShapes directly.
    static std::vector<std::string> HullNames(const KPHY::ShapeLibrary& library, const std::string& list) {
        std::vector<std::string> names;
        if (const auto* shapes = library.FindShapes(list))
            for (const KPHY::ShapeBase* shape : *shapes) names.push_back(shape->m_name);
        return names;
    }

    // As a fixture member it outlives the library, which is local to the test body, so the folder
    // is still there when the library is destroyed.
    testsupport::TempDir m_dir;
};

TEST_F(ShapeLibraryTest, FilesOfOneBaseNameInDifferentFoldersAddUp) {
    m_dir.Write("a.kshp", ShapeBytes({BoxHull("top", Vector3(1, 1, 1))}));
    m_dir.Write("sub/a.kshp", ShapeBytes({BoxHull("sub1", Vector3(1, 1, 1)), BoxHull("sub2", Vector3(2, 2, 2))}));
    m_dir.Write("sub/b.bin", ShapeBytes({BoxHull("other", Vector3(1, 1, 1))}));
    auto library = Open();

    // Hulls from the top folder come before those of the subfolder, and hulls of one file keep
    // their order.
    EXPECT_EQ(HullNames(*library, "a"), (std::vector<std::string>{"top", "sub1", "sub2"}));
    // Every file is read as a shape file, whatever its extension.
    EXPECT_EQ(HullNames(*library, "b"), (std::vector<std::string>{"other"}));
    EXPECT_EQ(library->FindShapes("c"), nullptr);
    EXPECT_TRUE(library->m_reloadedNames.empty());

    // Index 2 is sub2, whose half size of 2 on each axis gives the extents checked below.
    const KPHY::ShapeBase* shape = library->FindShapes("a")->at(2);
    ASSERT_EQ(shape->m_type, KPHY::ShapeBase::MESH);
    // static_cast checks nothing at run time, so the type tag has to be asserted first.
    const auto* mesh = static_cast<const KPHY::ShapeMesh*>(shape);
    EXPECT_EQ(mesh->m_points.size(), 8u);
    EXPECT_EQ(mesh->m_neighbours.size(), 8u);
    physicstest::ExpectVec(mesh->m_extents, 2, 2, 2);
    EXPECT_TRUE(mesh->m_localTransform(0, 0) == 1.0f && mesh->m_localTransform(0, 3) == 0.0f);
}

TEST_F(ShapeLibraryTest, ModifiedFileReplacesTheWholeListAndIsReported) {
    m_dir.Write("a.kshp", ShapeBytes({BoxHull("top", Vector3(1, 1, 1))}));
    m_dir.Write("sub/a.kshp", ShapeBytes({BoxHull("sub1", Vector3(1, 1, 1))}));
    auto library = Open();
    ASSERT_EQ(HullNames(*library, "a").size(), 2u);
    // Shows that an unchanged folder gives false, so the true below can only come from the
    // rewrite.
    EXPECT_FALSE(library->Update());

    m_dir.Write("sub/a.kshp", ShapeBytes({BoxHull("new1", Vector3(1, 1, 1)), BoxHull("new2", Vector3(1, 1, 1))}));
    EXPECT_TRUE(library->Update());
    // The hull top is gone although its file is still there: a reload replaces the list with the
    // changed file's hulls, where the first load adds files up.
    EXPECT_EQ(HullNames(*library, "a"), (std::vector<std::string>{"new1", "new2"}));
    EXPECT_EQ(library->m_reloadedNames, (std::vector<std::string>{"a"}));
}

TEST_F(ShapeLibraryTest, AddedFileIsLoadedAndReported) {
    auto library = Open();
    m_dir.Write("late.kshp", ShapeBytes({BoxHull("h", Vector3(1, 1, 1))}));
    EXPECT_TRUE(library->Update());
    EXPECT_EQ(HullNames(*library, "late"), (std::vector<std::string>{"h"}));
    EXPECT_EQ(library->m_reloadedNames, (std::vector<std::string>{"late"}));
}

TEST_F(ShapeLibraryTest, FileMovedIntoPlaceIsLoaded) {
    // Written under a temporary name, seen, then renamed: one "moved" change.
    m_dir.Write("late.kshp.partial", ShapeBytes({BoxHull("h", Vector3(1, 1, 1))}));
    auto library = Open();
    std::filesystem::rename(m_dir / "late.kshp.partial", m_dir / "late.kshp");
    EXPECT_TRUE(library->Update());
    EXPECT_EQ(HullNames(*library, "late"), (std::vector<std::string>{"h"}));
    EXPECT_EQ(library->m_reloadedNames, (std::vector<std::string>{"late"}));
}

TEST_F(ShapeLibraryTest, ReloadWaitsTheGivenDelayFirst) {
    // Built directly because Open fixes the delay at 0.
    KPHY::ShapeLibrary library(KUTL::Path(m_dir.Str()), 60);
    m_dir.Write("late.kshp", ShapeBytes({BoxHull("h", Vector3(1, 1, 1))}));
    // The clock starts after the write, so the 60 ms are spent inside Update; steady_clock isn't
    // moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(library.Update());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_NE(library.FindShapes("late"), nullptr);
}

TEST_F(ShapeLibraryTest, RemovedFileKeepsItsListButCountsAsAChange) {
    m_dir.Write("a.kshp", ShapeBytes({BoxHull("top", Vector3(1, 1, 1))}));
    auto library = Open();
    std::filesystem::remove(m_dir / "a.kshp");
    // The return value says that the folder changed, while m_reloadedNames stays empty because no
    // list was loaded.
    EXPECT_TRUE(library->Update());
    EXPECT_EQ(HullNames(*library, "a"), (std::vector<std::string>{"top"}));
    EXPECT_TRUE(library->m_reloadedNames.empty());
}

TEST_F(ShapeLibraryTest, DamagedFilesAreRefusedAndTheLibraryStaysAsItWas) {
    m_dir.Write("good.kshp", ShapeBytes({BoxHull("g", Vector3(1, 1, 1))}));
    // The length is passed because the bytes contain zeros, which would end a plain C string. The
    // count announces two hulls, but one byte follows.
    m_dir.Write("bad.kshp", std::string("\x02\x00\x00\x00\x01", 5));
    std::unique_ptr<KPHY::ShapeLibrary> library;
    {
        testsupport::CaptureStdout out;
        library = Open();
        // The whole output is compared, so the good file must load without printing.
        EXPECT_EQ(out.Text(), "Failed to load shape: " + m_dir.Str() + "\\bad.kshp\n");
    }
    EXPECT_EQ(library->FindShapes("bad"), nullptr);
    EXPECT_EQ(HullNames(*library, "good"), (std::vector<std::string>{"g"}));

    // A triangle pointing past the points, written over the good file.
    KPHY::ShapeFile::Hull broken = BoxHull("x", Vector3(1, 1, 1));
    // A box has points 0 to 7, so 8 is the first index out of range. ShapeBytes still writes it;
    // the refusal comes when the file is read.
    broken.m_triangles[3][1] = 8;
    m_dir.Write("good.kshp", ShapeBytes({broken}));
    {
        testsupport::CaptureStdout out;
        EXPECT_TRUE(library->Update());
        EXPECT_EQ(out.Text(), "Failed to load shape: " + m_dir.Str() + "\\good.kshp\n");
    }
    // A failed reload leaves the earlier list in place instead of emptying it.
    EXPECT_EQ(HullNames(*library, "good"), (std::vector<std::string>{"g"}));
    EXPECT_TRUE(library->m_reloadedNames.empty());
}

TEST_F(ShapeLibraryTest, UnopenableFileIsReportedAndChangesNothing) {
    auto library = Open();
    testsupport::CaptureStdout out;
    EXPECT_FALSE(library->LoadFile(KUTL::Path("..\\..\\Resources\\Shapes\\none.kshp"), true));
    // The message repeats the path just as it was passed in, relative parts included.
    EXPECT_EQ(out.Text(), "Failed to load shape: ..\\..\\Resources\\Shapes\\none.kshp\n");
    EXPECT_EQ(library->FindShapes("none"), nullptr);
    EXPECT_TRUE(library->m_reloadedNames.empty());
}

TEST_F(ShapeLibraryTest, ProceduralShapesShareOneNumbering) {
    auto library = Open();
    KPHY::ShapeSphere* sphere = library->CreateSphere(2.5f, KMAT::Matrix4::Translation(1, 2, 3));
    KPHY::ShapeBox* box = library->CreateBox(Vector3(1, 2, 3), KMAT::Matrix4::Identity());
    KPHY::ShapeSphere* second = library->CreateSphere(1.0f, KMAT::Matrix4::Identity());

    // Spheres and boxes draw on one counter that starts at 0, and the number as text is the key of
    // the list: sphere, box, sphere become 0, 1, 2.
    ASSERT_NE(library->FindShapes("0"), nullptr);
    EXPECT_EQ(library->FindShapes("0")->front(), sphere);
    EXPECT_EQ(library->FindShapes("1")->front(), box);
    EXPECT_EQ(library->FindShapes("2")->front(), second);
    EXPECT_EQ(sphere->m_type, KPHY::ShapeBase::SPHERE);
    EXPECT_EQ(box->m_type, KPHY::ShapeBase::BOX);
    // The number names only the list; the shape's own name stays empty.
    EXPECT_TRUE(sphere->m_name.empty());
    // Nothing here calls Finalize, so the centre must be ready when CreateSphere returns.
    physicstest::ExpectVec(sphere->m_center, 1, 2, 3);
    physicstest::ExpectVec(box->m_extents, 1, 2, 3);
}

TEST_F(ShapeLibraryTest, MissingFolderGivesAnEmptyLibrary) {
    // A folder that doesn't exist isn't an error: the library is built empty and Update finds no
    // change.
    KPHY::ShapeLibrary library(KUTL::Path(m_dir.Str() + "\\absent"), 0);
    EXPECT_TRUE(library.GetShapes().empty());
    EXPECT_FALSE(library.Update());
}

}  // namespace
