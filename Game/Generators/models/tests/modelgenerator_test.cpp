// The generator's scenes through the converter program: written into a
// temporary working folder, converted with Brimhold into models, hulls and
// textures that keep the authored node names; and the content build's own
// output in the source tree's Resources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// Checks the model and hull files of every scene below a resources folder.
void ExpectConvertedScenes(const fs::path& resources) {
    for (const modelgen::Scene& scene : modelgen::SandboxScenes()) {
        SCOPED_TRACE(scene.name);
        const fs::path model = resources / "Models" / "Sandbox" / (scene.name + ".kmb");
        std::unique_ptr<KelvoGFX::ModelData> data(KelvoGFX::ReadModelFile(model.string()));
        ASSERT_NE(data, nullptr) << model;
        EXPECT_EQ(MeshNames(*data), AuthoredNames(scene));

        KPHY::ShapeFile shapes;
        ASSERT_TRUE(shapes.Read(KUTL::Path((resources / "Shapes" / "Sandbox" / (scene.name + ".kshp")).string())));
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
    ExpectConvertedScenes(Res());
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
TEST(ModelContent, TheBuildConvertedEveryScene) { ExpectConvertedScenes(fs::path(KELVO_SOURCE_DIR) / "Resources"); }

}  // namespace
