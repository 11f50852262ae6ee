// Particles in the deferred frame on real GL: one still particle in front of
// a red wall, seen from its front and from its back, read from the back
// buffer with tolerant region checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphicstest/sceneimagetest.h"
#include "records/materialdata.h"
#include "records/meshdata.h"
#include "records/modeldata.h"
#include "records/modelfile.h"
#include "scene/particlesystem.h"

namespace {

using KMAT::Matrix4;
using KMAT::Vector3;

// Turns the XY-plane quad about X to face the camera (on -Y) or away from it.
Matrix4 Facing(bool towardCamera) {
    const float s = towardCamera ? 1.0f : -1.0f;
    return Matrix4(1, 0, 0, 0, 0, 0, -s, 0, 0, s, 0, 0, 0, 0, 0, 1);
}

class ParticleImageTest : public SceneImageTest {
protected:
    void SetUp() override {
        SceneImageTest::SetUp();
        Box("wall", Vector3(3, 0.1f, 3), Vector3(0, 2, 0), Vector3(1, 0, 0));
        Look(m_camera, Vector3(0.0f, -8.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    }

    // One particle of side 2 at the origin that stands still in the given
    // colour, drawn from the asset (the built-in quad for a texture).
    void Particle(const std::string& asset, const KelvoGFX::Color& colour, bool additive, bool toward) {
        KelvoGFX::ParticleSpawnSettings settings;
        settings.m_spawnIntervalMin = settings.m_spawnIntervalMax = 0.0f;
        settings.m_particlesPerSpawnMin = settings.m_particlesPerSpawnMax = 1;
        settings.m_maxParticles = 1;
        KelvoGFX::ParticleDescription description;
        description.m_asset = asset;
        description.m_speed = {0.0f, 0.0f};
        description.m_gravity[2] = 0.0f;
        description.m_lifeTime = {100.0f, 100.0f};
        description.m_scaleStart = description.m_scaleEnd = {2.0f, 2.0f};
        description.m_redStart = description.m_redEnd = {colour.r, colour.r};
        description.m_greenStart = description.m_greenEnd = {colour.g, colour.g};
        description.m_blueStart = description.m_blueEnd = {colour.b, colour.b};
        description.m_opacityStart = description.m_opacityEnd = {colour.a, colour.a};
        description.m_additiveBlending = additive;
        if (m_system != nullptr) m_device->DestroyParticleSystem(m_system);
        m_system = dynamic_cast<KelvoGFX::ParticleSystem*>(m_device->CreateParticleSystem());
        ASSERT_NE(m_system, nullptr);
        m_system->SetLayerMask(1);
        m_system->m_transform = Facing(toward);
        m_system->AddEmitter("one", settings, description);
        m_system->Start();
    }

    // The particle's middle and a corner of the wall outside it.
    Pixel Middle() const { return Mean(77, 42, 83, 48); }
    Pixel Wall() const { return Mean(40, 43, 44, 47); }

    KelvoGFX::ParticleSystem* m_system = nullptr;
};

// The built-in quad's outline, wound as the quad is, in a material that is
// transparent.
bool WriteGlassQuad(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const float corners[6][2] = {{-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f},
                                 {-0.5f, 0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
    std::vector<KelvoGFX::ModelVertex> vertices(6);
    std::vector<int32_t> indices(6);
    for (int i = 0; i < 6; ++i) {
        vertices[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, 1.0f);
        vertices[i].u = corners[i][0] + 0.5f;
        vertices[i].v = corners[i][1] + 0.5f;
        indices[i] = i;
    }
    auto* mesh = new KelvoGFX::MeshData("glass");
    mesh->AppendVertices(vertices.data(), 6);
    mesh->AppendIndices(indices.data(), 6);
    KelvoGFX::MaterialData material;
    material.name = "glass";
    material.transparent = 1;
    const int32_t triangles = 2;
    mesh->AppendMaterials(&material, &triangles, 1);
    mesh->m_halfExtents = Vector3(0.5f, 0.5f, 0.0f);
    mesh->m_boundingRadius = 0.75f;
    KelvoGFX::ModelData model;
    model.AddMesh(mesh, Matrix4::Identity());
    return KelvoGFX::WriteModelFile(path.string(), model) == 0;
}

TEST_F(ParticleImageTest, AnAdditiveQuadParticleBrightensTheImageFromEitherSide) {
    for (bool toward : {true, false}) {
        SCOPED_TRACE(toward ? "front" : "back");
        Particle("__DEFAULT__.png", KelvoGFX::Color(0.0f, 0.5f, 0.0f, 1.0f), true, toward);
        Frame();
        EXPECT_COLOUR(Middle(), 1.0f, 0.5f, 0.0f);
        EXPECT_COLOUR(Wall(), 1.0f, 0.0f, 0.0f);
    }
}

TEST_F(ParticleImageTest, AParticleOfATransparentModelBlendsOverTheImage) {
    ASSERT_TRUE(WriteGlassQuad(m_temp / "Resources" / "Models" / "Glass.kmb"));
    for (bool toward : {true, false}) {
        SCOPED_TRACE(toward ? "front" : "back");
        Particle("Models\\Glass.kmb", KelvoGFX::Color(0.0f, 0.0f, 1.0f, 0.5f), false, toward);
        Frame();
        EXPECT_COLOUR(Middle(), 0.5f, 0.0f, 0.5f);
        EXPECT_COLOUR(Wall(), 1.0f, 0.0f, 0.0f);
    }
}

TEST_F(ParticleImageTest, AnOpaqueQuadParticleIsDrawnWhollyInTheGeometryPassFromEitherSide) {
    for (bool toward : {true, false}) {
        SCOPED_TRACE(toward ? "front" : "back");
        // Its opacity is not blended: the geometry pass writes the colour.
        Particle("__DEFAULT__.png", KelvoGFX::Color(0.0f, 1.0f, 0.0f, 0.5f), false, toward);
        Frame();
        EXPECT_COLOUR(Middle(), 0.0f, 1.0f, 0.0f);
        EXPECT_COLOUR(Wall(), 1.0f, 0.0f, 0.0f);
    }
}

}  // namespace
