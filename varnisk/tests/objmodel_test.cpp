#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphicstest/png.h"
#include "racetest/racefixture.h"
#include "racetest/racetest.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/transform.h"
#include "engine/entity.h"
#include "zt510/objmodel.h"

namespace {

// A closed tetrahedron: four vertices, four faces.
const char* const kTetrahedron =
    "# tetrahedron\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";

class OBJModelTest : public racetest::RaceTrackTest {
protected:
    void PrepareTree(const std::filesystem::path& resources) override {
        m_resources = resources;
        std::filesystem::create_directories(resources / "Textures");
        ASSERT_TRUE(graphicstest::WritePng(resources / "Textures" / "t_ship_vavazezi_d.png", 4, 4,
                                           graphicstest::SolidImage(4, 4, 200, 200, 200)));
        Write("bunny.obj", kTetrahedron);
        Write("triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        Write("bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n");
        // A model file: the device makes its model node before any mesh node.
        ASSERT_TRUE(racetest::WriteChildModel((resources / "boxes.kmb").string(), {{"left", KMAT::Vector3(-2, 0, 0)},
                                                                                  {"right", KMAT::Vector3(2, 0, 0)}}));
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_resources / name, std::ios::binary) << text;
    }
    ZT510::OBJModel& Add(const std::string& name = "") {
        KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Obj" + std::to_string(m_count++));
        ZT510::OBJModel& model = *entity->AddComponent<ZT510::OBJModel>().Get();
        if (!name.empty()) {  // as a level sets it before Initialize
            model.m_modelName = name;
            testsupport::CaptureStdout quiet;
            model.Initialize();
        }
        return model;
    }
    // The load reports one PostUpdate prints (the device's own warnings, such
    // as the recording stand-in's textures, left out).
    std::string PostUpdate(ZT510::OBJModel& model) {
        testsupport::CaptureStdout out;
        model.PostUpdate(1.0f / 60.0f);
        std::string reports;
        std::istringstream lines(out.Text());
        for (std::string line; std::getline(lines, line);)
            if (line == "SUCCESS" || line == "FAILED") reports += line + "\n";
        return reports;
    }

    std::filesystem::path m_resources;
    int m_count = 0;
};

TEST_F(OBJModelTest, LoadsTheFileIntoAMeshNodeScaledByAHundred) {
    ZT510::OBJModel& model = Add();
    EXPECT_EQ(model.m_normalLength, 0.2f);
    EXPECT_EQ(model.m_normalColor.y, 1.0f);
    const KMAT::Vector3 scale = model.GetTransform()->GetScale();
    EXPECT_EQ(scale.x, 100.0f);
    EXPECT_EQ(scale.z, 100.0f);

    model.m_modelName = "bunny.obj";
    EXPECT_EQ(PostUpdate(model), "SUCCESS\n");
    ASSERT_NE(model.m_node, nullptr);
    ASSERT_NE(model.m_node->FindNode("bunny.obj", false), nullptr);
    EXPECT_TRUE(model.m_node->FindNode("bunny.obj", false)->HasMesh());
    EXPECT_EQ(model.m_mesh.m_vertices.size(), 4u);
    EXPECT_EQ(model.m_mesh.m_faces.size(), 4u);
    EXPECT_EQ(model.m_mesh.m_faceNormals.size(), 4u);
    // Placed at the entity's transform (scale 100) after the load.
    const KMAT::Matrix4 placed = model.m_node->GetTransform(false, false);
    EXPECT_FLOAT_EQ(placed.data[0], 100.0f);
    EXPECT_FLOAT_EQ(placed.data[10], 100.0f);
    // Nothing new next frame.
    EXPECT_EQ(PostUpdate(model), "");
}

TEST_F(OBJModelTest, AMissingFileIsSilentAndTriedOnceABrokenOneFails) {
    ZT510::OBJModel& model = Add("bunny.obj");  // loaded by Initialize
    ASSERT_NE(model.m_node, nullptr);
    model.m_modelName = "later.obj";
    EXPECT_EQ(PostUpdate(model), "");
    EXPECT_EQ(model.m_node, nullptr);  // the old mesh went with the name change
    EXPECT_TRUE(model.m_mesh.m_vertices.empty());
    Write("later.obj", kTetrahedron);
    EXPECT_EQ(PostUpdate(model), "");  // not tried again while the name stays
    EXPECT_EQ(model.m_node, nullptr);

    model.m_modelName = "bad.obj";
    EXPECT_EQ(PostUpdate(model), "FAILED\n");
    EXPECT_EQ(model.m_node, nullptr);
    EXPECT_TRUE(model.m_mesh.m_vertices.empty());
    EXPECT_TRUE(model.m_mesh.m_faces.empty());
    EXPECT_EQ(PostUpdate(model), "");
}

TEST_F(OBJModelTest, ChangingTheNameReloadsEachTime) {
    ZT510::OBJModel& model = Add();
    for (const char* name : {"bunny.obj", "triangle.obj", "bunny.obj"}) {
        model.m_modelName = name;
        EXPECT_EQ(PostUpdate(model), "SUCCESS\n") << name;
        ASSERT_NE(model.m_node, nullptr) << name;
        EXPECT_EQ(model.m_mesh.m_faces.size(), std::string(name) == "bunny.obj" ? 4u : 1u) << name;
    }
}

TEST_F(OBJModelTest, TheDevicesModelNodeComesFirst) {
    ZT510::OBJModel& model = Add();
    model.m_modelName = "boxes.kmb";
    EXPECT_EQ(PostUpdate(model), "SUCCESS\n");
    ASSERT_NE(model.m_node, nullptr);
    EXPECT_NE(model.m_node->FindNode("left", false), nullptr);
    EXPECT_NE(model.m_node->FindNode("right", false), nullptr);
}

TEST_F(OBJModelTest, ShutdownDestroysTheNode) {
    ZT510::OBJModel& model = Add("bunny.obj");
    ASSERT_NE(model.m_node, nullptr);
    model.Shutdown();
    EXPECT_EQ(model.m_node, nullptr);
}

}  // namespace
