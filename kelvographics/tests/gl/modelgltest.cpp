// Models whose materials hold textures loaded from files: the texture names
// of a later model are compared with those of the material that exists.
#include <gtest/gtest.h>

#include <string>

#include "graphicstest/gldevicefixture.h"
#include "graphicstest/modelfiles.h"
#include "graphicstest/png.h"
#include "resources/material.h"
#include "resources/model.h"
#include "scene/scene.h"

namespace {

using graphicstest::MeshEntry;

class ModelGLTest : public GLDeviceTest {};

// The material "crate" comes from the first model and is held for the whole test, so every later
// model that names it meets the existing one.
TEST_F(ModelGLTest, LoadedTexturesAreComparedByTheirExactNames) {
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources/Textures/crate.png", 2, 2,
                                       graphicstest::SolidImage(2, 2, 90, 60, 30)));
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources/Textures/other.png", 2, 2,
                                       graphicstest::SolidImage(2, 2, 10, 20, 30)));
    // Writes a model of one mesh with one material, always named "crate"; only the diffuse texture
    // name varies.
    auto write = [this](const std::string& name, const std::string& diffuse) {
        MeshEntry entry("Box", 1, {graphicstest::NamedMaterial("crate", diffuse)}, {1});
        return graphicstest::WriteModel((m_temp / "Resources/Models" / name).string(), {entry});
    };
    std::filesystem::create_directories(m_temp / "Resources/Models");
    ASSERT_TRUE(write("m_first.kmb", "Textures\\crate.png"));
    ASSERT_NE(m_resources->GetModel("Models\\m_first.kmb").Get(), nullptr);
    KUTL::KelvoPointer<KelvoGFX::Material> crate = m_resources->GetMaterial("crate");
    ASSERT_NE(crate.Get(), nullptr);
    // With the default texture here, the cases below would not be comparing the name of a loaded
    // file.
    ASSERT_FALSE(crate->GetDiffuse()->IsDefaultTexture());

    const std::string header =
        "Warning: While loading model Models\\m_case.kmb:\n"
        "         Diffuse textures differ in material crate\n";
    struct Case {
        const char* diffuse;
        std::string output;
    };
    const Case cases[] = {
        {"Textures\\crate.png", ""},
        {"Textures\\other.png", header + "         T0: Textures\\crate.png T1: Textures\\other.png\n\n"},
        {"textures\\CRATE.png", header + "         T0: Textures\\crate.png T1: textures\\CRATE.png\n\n"},
        {"", header + "         T0: Textures\\crate.png T1: \n\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write("m_case.kmb", c.diffuse));
        // Starts after the write, so the text holds what loading the model prints.
        testsupport::CaptureStdout out;
        KUTL::KelvoPointer<KelvoGFX::Model> model = m_resources->GetModel("Models\\m_case.kmb");
        EXPECT_EQ(out.Text(), c.output) << c.diffuse;
        ASSERT_NE(model.Get(), nullptr);
        // A differing texture name brings a warning and nothing more: the model still uses the
        // material that already exists.
        EXPECT_EQ(model->GetScene()->FindNode("Box", false)->GetMeshPointer()->GetMaterials()[0], crate);
        // Every case reuses one file name. The model is removed so that the next turn loads the
        // rewritten file.
        m_resources->Remove("Models\\m_case.kmb");
    }
    // None of the differing names may have replaced the first texture.
    EXPECT_EQ(crate->GetDiffuse()->GetName(), "Textures\\crate.png");
}

}  // namespace
