// The generator's scenes through the converter program: written into a
// temporary working folder, converted with Brimhold into models, hulls and
// textures that keep the authored node names; and the content build's own
// output in the source tree's Resources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modelgen/gamemodels.h"
#include "modelgen/sandboxmodels.h"
#include "records/modeldata.h"
#include "records/modelfile.h"
#include "shapefile.h"
#include "testsupport/tempdir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The model file's node names as the table authors them: "Crate/Lid" is "\Crate\Lid".
Strings AuthoredNames(const modelgen::Scene& scene) {
    Strings names;
    for (const modelgen::Node& node : scene.nodes) {
        std::string name = "\\" + node.path;
        std::replace(name.begin(), name.end(), '/', '\\');
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Strings MeshNames(const KelvoGFX::ModelData& model) {
    Strings names;
    for (const auto& entry : model.GetEntries()) names.push_back(entry.mesh->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

const KelvoGFX::MeshData* FindMesh(const KelvoGFX::ModelData& model, const std::string& name) {
    for (const auto& entry : model.GetEntries())
        if (entry.mesh->GetName() == name) return entry.mesh.get();
    return nullptr;
}

// The model names a collision list of the working folder holds.
Strings CollisionList(const fs::path& workingFolder, const char* list) {
    Strings names;
    std::ifstream in(workingFolder / "Collision" / list);
    for (std::string line; std::getline(in, line);) names.push_back(line);
    return names;
}

// Checks the model and hull files of every scene below a resources folder
// (in its sub-folder of Models and Shapes); a scene in the no-collision list
// needs no hulls.
void ExpectConvertedScenes(const fs::path& resources, const std::vector<modelgen::Scene>& scenes,
                           const std::string& folder, const Strings& noCollision = {}) {
    for (const modelgen::Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const fs::path model = resources / "Models" / folder / (scene.name + ".kmb");
        std::unique_ptr<KelvoGFX::ModelData> data(KelvoGFX::ReadModelFile(model.string()));
        ASSERT_NE(data, nullptr) << model;
        EXPECT_EQ(MeshNames(*data), AuthoredNames(scene));

        const fs::path shapeFile = resources / "Shapes" / folder / (scene.name + ".kshp");
        if (std::find(noCollision.begin(), noCollision.end(), scene.name) != noCollision.end()) continue;
        KPHY::ShapeFile shapes;
        ASSERT_TRUE(shapes.Read(KUTL::Path(shapeFile.string())));
        Strings hullNames;
        for (const auto& hull : shapes.m_hulls) hullNames.push_back(hull.m_name);
        for (const modelgen::Node& node : scene.nodes) {
            if (node.boxSize.x <= 0.0f) continue;  // a group: no mesh, no hull
            std::string name = "\\" + node.path;
            std::replace(name.begin(), name.end(), '/', '\\');
            EXPECT_NE(std::find(hullNames.begin(), hullNames.end(), name), hullNames.end()) << name;
        }
    }
}

class ModelGeneratorTest : public testing::Test {
protected:
    std::string Work() const { return (m_dir / "work").string(); }
    std::string Res() const { return (m_dir / "res").string(); }
    fs::path Log() const { return m_dir / "brimhold.log"; }

    int Run(const std::string& command) {
        return std::system((command + " >>" + Log().string() + " 2>&1 </dev/null").c_str());
    }
    int Generate() { return Run(std::string(MODEL_GENERATOR_EXE) + " " + Work()); }
    int Convert() {
        return Run("KELVO_REGISTRY_FILE=/nonexistent/registry.reg " + std::string(BRIMHOLD_EXE) + " -x -i " + Work() +
                   " -o " + Res());
    }

    testsupport::TempDir m_dir;
};

TEST_F(ModelGeneratorTest, ConvertedScenesKeepEveryAuthoredNodeName) {
    fs::create_directories(Res());
    ASSERT_EQ(Generate(), 0) << testsupport::TempDir::Read(Log());
    ASSERT_EQ(Convert(), 0) << testsupport::TempDir::Read(Log());
    ExpectConvertedScenes(Res(), modelgen::SandboxScenes(), "Sandbox");
    // Every document a material names became a texture.
    for (const auto& entry : fs::directory_iterator(m_dir / "work" / modelgen::kSandboxAssets)) {
        if (entry.path().extension() != ".psd") continue;
        const fs::path png = m_dir / "res" / "Textures" / "Sandbox" / entry.path().filename().replace_extension(".png");
        EXPECT_TRUE(fs::exists(png)) << png;
    }

    // A second pass finds everything up to date.
    const fs::path model = m_dir / "res" / "Models" / "Sandbox" / "m_sandbox_crate.kmb";
    const auto written = fs::last_write_time(model);
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(fs::last_write_time(model), written);
}

// The OBJ scene with its MTL: an opacity texture makes the material
// transparent, and its ambient texture keeps its name.
TEST_F(ModelGeneratorTest, AnObjSceneCarriesTransparencyAndItsAmbientTexture) {
    fs::create_directories(Res());
    ASSERT_EQ(Generate(), 0) << testsupport::TempDir::Read(Log());
    ASSERT_EQ(Convert(), 0) << testsupport::TempDir::Read(Log());
    std::unique_ptr<KelvoGFX::ModelData> model(
        KelvoGFX::ReadModelFile((m_dir / "res" / "Models" / "Sandbox" / "m_sandbox_pane.kmb").string()));
    ASSERT_NE(model, nullptr);
    const KelvoGFX::MeshData* pane = FindMesh(*model, "\\Pane");
    const KelvoGFX::MeshData* foot = FindMesh(*model, "\\Foot");
    ASSERT_TRUE(pane && foot);
    ASSERT_EQ(pane->GetMaterialCount(), 1);
    EXPECT_EQ(pane->GetMaterials()[0].transparent, 1);
    EXPECT_EQ(pane->GetMaterials()[0].ambient, "Textures\\Sandbox\\t_sandbox_glass_ambient.png");
    EXPECT_EQ(pane->GetMaterials()[0].diffuse, "Textures\\Sandbox\\t_sandbox_glass.png");
    ASSERT_EQ(foot->GetMaterialCount(), 1);
    EXPECT_EQ(foot->GetMaterials()[0].transparent, 0);
}

// The build's content target converted the same scenes into the source tree.
TEST(ModelContent, TheBuildConvertedEveryScene) {
    const fs::path source = KELVO_SOURCE_DIR;
    ExpectConvertedScenes(source / "Resources", modelgen::SandboxScenes(), "Sandbox");
    ExpectConvertedScenes(source / "Resources", modelgen::GameScenes(), "",
                          CollisionList(source / "Game", "no_collision.kcol"));
}

// A scene the table draws transparent (OBJ with an opacity texture) gives
// every mesh of its model the transparency flag; the others have none.
TEST(ModelContent, TransparentScenesKeepTheirFlag) {
    bool anyTransparent = false;
    for (const modelgen::Scene& scene : modelgen::GameScenes()) {
        SCOPED_TRACE(scene.name);
        const bool transparent = modelgen::IsTransparent(scene);
        anyTransparent = anyTransparent || transparent;
        std::unique_ptr<KelvoGFX::ModelData> model(KelvoGFX::ReadModelFile(
            (fs::path(KELVO_SOURCE_DIR) / "Resources" / "Models" / (scene.name + ".kmb")).string()));
        ASSERT_NE(model, nullptr);
        for (const auto& entry : model->GetEntries())
            for (int i = 0; i < entry.mesh->GetMaterialCount(); ++i)
                EXPECT_EQ(entry.mesh->GetMaterials()[i].transparent, transparent ? 1 : 0) << entry.mesh->GetName();
    }
    EXPECT_TRUE(anyTransparent);
}

// The models whose node trees the game walks hold the paths it looks up.
TEST(ModelContent, TheGameFindsTheNodesItLooksUp) {
    const struct {
        const char* model;
        std::vector<const char*> paths;
    } cases[] = {
        {"m_ship_vavazezi_00", {"\\hull"}},
        {"m_ship_vavazezi_03", {"\\hull"}},
        {"m_ship_vavazezi_0", {"\\hull"}},
        {"m_sky_ring_00", {"\\globe", "\\clouds0", "\\clouds2", "\\ring_pivot\\ring00", "\\ring_pivot\\ring15"}},
        {"m_metal_prop_turret_00",
         {"\\compartment\\arm", "\\compartment\\arm\\turret", "\\compartment\\arm\\turret_destroyed"}},
        {"m_menu_prop_engine_00", {"\\turbine\\fan", "\\head\\charge"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KelvoGFX::ModelData> model(KelvoGFX::ReadModelFile(
            (fs::path(KELVO_SOURCE_DIR) / "Resources" / "Models" / (std::string(c.model) + ".kmb")).string()));
        ASSERT_NE(model, nullptr) << c.model;
        for (const char* path : c.paths) EXPECT_NE(FindMesh(*model, path), nullptr) << c.model << " " << path;
    }
}

}  // namespace

namespace {

// The creature moves the top-level nodes of its model as segments, and refuses
// a model whose nodes leave the column |x| <= 40, |z| <= 40, y >= -40.
TEST(ModelContent, TheDragonsSegmentsLieInsideTheCreaturesColumn) {
    std::unique_ptr<KelvoGFX::ModelData> model(KelvoGFX::ReadModelFile(
        (fs::path(KELVO_SOURCE_DIR) / "Resources" / "Models" / "m_creature_dragon_00.kmb").string()));
    ASSERT_NE(model, nullptr);
    int segments = 0;
    for (const auto& entry : model->GetEntries()) {
        if (entry.mesh->GetName().find('\\', 1) != std::string::npos) continue;  // not a top-level node
        const float x = entry.transform(0, 3), y = entry.transform(1, 3), z = entry.transform(2, 3);
        EXPECT_TRUE(std::abs(x) <= 40 && std::abs(z) <= 40 && y >= -40)
            << entry.mesh->GetName() << " at " << x << " " << y << " " << z;
        ++segments;
    }
    EXPECT_GE(segments, 3);
    EXPECT_LT(model->GetEntries().back().transform(1, 3), -20.0f);  // the segments keep their places
}

}  // namespace
