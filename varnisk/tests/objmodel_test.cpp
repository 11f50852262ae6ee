#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphicstest/png.h"
#include "racetest/racefixture.h"
#include "racetest/racetest.h"
#include "scene/debugsceneentity.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/editorcamera.h"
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

// The tetrahedron turned into the demo's Z-up world has the outward face
// normals +Y, -Z, -X and (1, -1, 1)/sqrt 3 and the vertex normals along
// (-1, 1, -1), (0.58, 0.42, -0.42), (-0.42, 0.42, 0.58) and (-0.42, -0.58,
// -0.42): seen along +Y only the slanted face and the fourth vertex face the
// camera, along -Y the +Y face and the first three vertices.
TEST_F(OBJModelTest, DrawsALineForEachNormalThatFacesTheEditorCamera) {
    KUTL::KelvoPointer<KENG::Entity> eye = MakeEntity("EditorCamera", KMAT::Vector3(0, -500, 0));
    KUTL::KelvoPointer<KENG::EditorCamera> camera = eye->AddComponent<KENG::EditorCamera>();
    ASSERT_NE(camera.Get(), nullptr);
    ZT510::OBJModel& model = Add("bunny.obj");
    ASSERT_NE(model.m_node, nullptr);
    const struct {
        float look;  // the camera's view along +Y or -Y
        bool vertices, faces;
        int lines;
    } cases[] = {{1, true, false, 1}, {1, false, true, 1}, {1, true, true, 2}, {-1, true, true, 4}, {1, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.look << " " << c.vertices << c.faces);
        eye->GetTransform()->SetRotationFromDirections(KMAT::Vector3(0, c.look, 0), KMAT::Vector3(0, 0, 1));
        camera->PostUpdate(1.0f / 60.0f);
        ASSERT_NEAR(camera->m_camera->GetDirection().y, c.look, 1e-5f);
        model.m_showVertexNormals = c.vertices;
        model.m_showFaceNormals = c.faces;
        ClearDebug();
        PostUpdate(model);
        int lines = 0;
        const KelvoGFX::DebugSceneEntity* last = nullptr;
        for (const KelvoGFX::DebugSceneEntity& entity : DebugEntities())
            if (entity.m_kind == KelvoGFX::DebugSceneEntity::LINES) {
                lines += (entity.m_endVertex - entity.m_firstVertex) / 2;
                last = &entity;
            }
        EXPECT_EQ(lines, c.lines);
        if (c.look > 0 && c.faces && !c.vertices && last) {
            // From the slanted face's centre (1, -1, 1) x 100 / 3, 0.2 along
            // its normal.
            const KelvoGFX::ModelVertex* v = DebugVertices() + last->m_firstVertex;
            const float step = 0.2f / std::sqrt(3.0f);
            auto at = [](const KMAT::Vector3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
            for (int axis = 0; axis < 3; ++axis) {
                const float sign = axis == 1 ? -1.0f : 1.0f;
                EXPECT_NEAR(at(v[0].position, axis), sign * 100.0f / 3, 1e-3f) << axis;
                EXPECT_NEAR(at(v[1].position, axis) - at(v[0].position, axis), sign * step, 1e-4f) << axis;
            }
            EXPECT_EQ(last->m_color.g, 1.0f);  // the component's normal colour
        }
    }
}

}  // namespace
