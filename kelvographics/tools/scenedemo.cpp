// Opens the game's 1280 x 720 window and draws a small scene through the
// device's frame: a ground and boxes made from vertices, built-in cubes
// placed as models (their inside shows), a built-in cube as the sky, a
// transparent pane, a decal on the ground, debug boxes and lines, ambient
// light and fog, a shadow-casting sun, three point lights (one casting
// shadows) and a spot light, a particle fountain of additive sparks and
// opaque drops, seen by a camera that circles the scene; over it a caption
// on the camera's layer and, on the overlay, a title panel with its text in
// "MeiryoUI" and colour swatches.
//
//   kelvo_scene_demo [--frames N] [--seconds S]
//
// Without options it presents 120 frames and exits. With --seconds it keeps
// presenting for that long (for a screenshot taken meanwhile); the window's
// close button ends it early. Run two levels below a Resources tree that
// holds the generated fonts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "graphicstest/meshbuilder.h"
#include "scene/camera.h"
#include "scene/decal.h"
#include "scene/inode.h"
#include "scene/isprite.h"
#include "scene/itext.h"
#include "scene/lights.h"
#include "scene/particlesystem.h"
#include "toolframe.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkyboxLayer = 128;
constexpr int kOverlayLayer = 0x20000;

using KMAT::Matrix4;
using KMAT::Vector3;

KelvoGFX::iNode* MeshNode(KelvoGFX::DXDevice* device, const std::string& name,
                          const std::vector<KelvoGFX::ModelVertex>& vertices, const Vector3& colour) {
    const int triangles = static_cast<int>(vertices.size() / 3);
    KelvoGFX::iNode* node =
        device->CreateMeshNode(name, vertices.data(), static_cast<int>(vertices.size()), &triangles, 1);
    if (node != nullptr) {
        node->SetColor(colour, true);
    }
    return node;
}

// The scene's nodes; false when one could not be made.
bool BuildScene(KelvoGFX::DXDevice* device, KelvoGFX::iNode** mover) {
    bool made = MeshNode(device, "ground", graphicstest::BoxVertices(Vector3(60, 60, 0.5f), Vector3(0, 0, -0.5f)),
                         Vector3(0.35f, 0.55f, 0.3f)) != nullptr;
    const struct {
        Vector3 half, centre, colour;
    } boxes[] = {
        {Vector3(2, 2, 2), Vector3(-8, 4, 2), Vector3(0.9f, 0.3f, 0.2f)},
        {Vector3(1.5f, 3, 1), Vector3(6, 8, 1), Vector3(0.9f, 0.8f, 0.2f)},
        {Vector3(1, 1, 4), Vector3(0, 14, 4), Vector3(0.3f, 0.4f, 0.9f)},
    };
    int i = 0;
    for (const auto& box : boxes) {
        made &= MeshNode(device, "box" + std::to_string(i++), graphicstest::BoxVertices(box.half, box.centre),
                         box.colour) != nullptr;
    }
    // Built-in cubes: wound for the inside, so their far faces show.
    for (int k = 0; k < 2; ++k) {
        KelvoGFX::iNode* cube = device->CreateModelNode("__default_cube__");
        if (cube == nullptr) return false;
        cube->SetTransform(Matrix4::Translation(k == 0 ? 10.0f : -12.0f, k == 0 ? -4.0f : -6.0f, 2.5f) *
                           Matrix4::Scale(5.0f, 5.0f, 5.0f));
        cube->SetColor(k == 0 ? Vector3(0.8f, 0.5f, 0.9f) : Vector3(1.0f, 0.6f, 0.3f), true);
        if (k == 0) *mover = cube;
    }
    // The sky: a built-in cube on the skybox layer, drawn around the camera at
    // ten times its size.
    KelvoGFX::iNode* sky = device->CreateModelNode("__default_cube__");
    if (sky == nullptr) return false;
    sky->SetLayerMask(kSkyboxLayer, true);
    sky->SetColor(Vector3(0.45f, 0.65f, 0.95f), true);
    // A transparent pane facing the camera's start.
    KelvoGFX::iNode* pane =
        MeshNode(device, "pane", graphicstest::BoxVertices(Vector3(4, 0.05f, 3), Vector3(0, 0, 3)),
                 Vector3(0.6f, 0.9f, 1.0f));
    if (pane == nullptr) return false;
    pane->SetOpacity(0.4f, true);
    // A decal on the ground.
    KelvoGFX::DecalInfo decal;
    decal.transform = Matrix4::Translation(-2.0f, -8.0f, 0.0f) * Matrix4::Scale(6.0f, 6.0f, 2.0f);
    decal.diffuseName = "__NORMAL_NOISE__.png";
    decal.diffuseOpacity = 0.8f;
    made &= device->CreateDecal(decal) != nullptr;
    return made;
}

KelvoGFX::LightColor LightColour(float r, float g, float b, float power) {
    KelvoGFX::LightColor colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.power = power;
    return colour;
}

// The sun's shadow map reaches from its camera to the plane through the
// origin across the light, so the sun comes from the side the boxes stand on.
void AddLights(KelvoGFX::DXDevice* device) {
    KelvoGFX::DirectionalLightInfo sun;
    sun.direction = KMAT::Vector4(-0.3f, -0.4f, -0.87f, 0.0f);
    sun.color = LightColour(255, 240, 215, 0.8f);
    sun.castShadows = 1;
    device->CreateDirectionalLight(sun);
    const struct {
        Vector3 position, colour;
        float radius;
        bool shadows;
    } points[] = {
        {Vector3(-3, 6, 3), Vector3(255, 140, 60), 14.0f, true},
        {Vector3(12, 4, 2), Vector3(80, 160, 255), 10.0f, false},
        {Vector3(-14, -2, 2), Vector3(120, 255, 120), 10.0f, false},
    };
    for (const auto& point : points) {
        KelvoGFX::PointLightInfo info;
        info.position = KMAT::Vector4(point.position, 1.0f);
        info.color = LightColour(point.colour.x, point.colour.y, point.colour.z, 1.5f);
        info.radius = point.radius;
        if (KelvoGFX::PointLight* light = device->CreatePointLight(info)) {
            light->m_castShadows = point.shadows;
        }
    }
    KelvoGFX::SpotLightInfo spot;
    spot.position = KMAT::Vector4(2.0f, -10.0f, 10.0f, 1.0f);
    spot.direction = KMAT::Vector4(0.0f, 0.3f, -1.0f, 0.0f);
    spot.color = LightColour(255, 255, 230, 1.2f);
    const float parameters[4] = {30.0f, 0.9f, 0.05f, 1.0f};
    std::copy(parameters, parameters + 4, spot.parameters);
    device->CreateSpotLight(spot);
}

void DrawDebug(KelvoGFX::DXDevice* device, float time) {
    device->DrawBox(Matrix4::Translation(-8.0f, 4.0f, 2.0f) * Matrix4::Scale(4.6f, 4.6f, 4.6f),
                    KelvoGFX::Color(1.0f, 1.0f, 0.0f, 1.0f), -1);
    device->DrawSphere(Matrix4::Translation(6.0f, 8.0f, 5.0f + std::sin(time)) * Matrix4::Scale(1.5f, 1.5f, 1.5f),
                       KelvoGFX::Color(1.0f, 0.2f, 0.2f, 1.0f), -1);
    device->SetDebugColor(KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (int i = -4; i <= 4; ++i) {
        device->MoveTo(static_cast<float>(i) * 5.0f, -20.0f, 0.05f);
        device->LineTo(static_cast<float>(i) * 5.0f, -15.0f, 0.05f, -1);
    }
}

// A fountain before the boxes: glowing sparks blended additively and opaque
// drops, both thrown up and falling back.
KelvoGFX::iParticleSystem* AddFountain(KelvoGFX::DXDevice* device) {
    auto* fountain = dynamic_cast<KelvoGFX::ParticleSystem*>(device->CreateParticleSystem());
    if (fountain == nullptr) return nullptr;
    fountain->m_transform = Matrix4::Translation(-3.0f, -6.0f, 0.2f);
    fountain->SetLayerMask(1);

    KelvoGFX::ParticleSpawnSettings sparks;
    sparks.m_spawnIntervalMin = 0.02f;
    sparks.m_spawnIntervalMax = 0.05f;
    sparks.m_particlesPerSpawnMin = 2;
    sparks.m_particlesPerSpawnMax = 4;
    sparks.m_directionVarianceMax = 0.35f;
    sparks.m_maxParticles = 400;
    KelvoGFX::ParticleDescription glow;
    glow.m_lifeTime = {1.2f, 1.8f};
    glow.m_speed = {9.0f, 12.0f};
    glow.m_scaleStart = {0.5f, 0.7f};
    glow.m_scaleEnd = {0.1f, 0.2f};
    glow.m_redStart = glow.m_redEnd = {1.0f, 1.0f};
    glow.m_greenStart = {0.7f, 0.9f};
    glow.m_greenEnd = {0.2f, 0.3f};
    glow.m_blueStart = {0.2f, 0.3f};
    glow.m_blueEnd = {0.0f, 0.05f};
    glow.m_additiveBlending = true;
    fountain->AddEmitter("sparks", sparks, glow);

    KelvoGFX::ParticleSpawnSettings drops = sparks;
    drops.m_spawnIntervalMin = 0.08f;
    drops.m_spawnIntervalMax = 0.12f;
    drops.m_particlesPerSpawnMin = drops.m_particlesPerSpawnMax = 1;
    drops.m_directionVarianceMax = 0.25f;
    KelvoGFX::ParticleDescription water;
    water.m_lifeTime = {1.8f, 2.2f};
    water.m_speed = {10.0f, 11.0f};
    water.m_scaleStart = water.m_scaleEnd = {0.35f, 0.45f};
    water.m_redStart = water.m_redEnd = {0.2f, 0.3f};
    water.m_greenStart = water.m_greenEnd = {0.5f, 0.6f};
    water.m_blueStart = water.m_blueEnd = {0.9f, 1.0f};
    water.m_opacityEnd = {1.0f, 1.0f};
    fountain->AddEmitter("drops", drops, water);
    fountain->Start();
    return fountain;
}

// The 2D layer: a title panel and colour swatches on the overlay, and a
// caption on the camera's own layer.
struct Layer2D {
    std::vector<KUTL::KelvoPointer<KelvoGFX::iSprite>> sprites;
    std::vector<KUTL::KelvoPointer<KelvoGFX::iText>> texts;
};

Layer2D AddLayer2D(KelvoGFX::DXDevice* device, int overlay, int cameraLayer) {
    Layer2D layer;
    KUTL::KelvoPointer<KelvoGFX::iSprite> panel = device->CreateSprite("__DEFAULT__.png");
    panel->SetLayerMask(overlay);
    panel->SetRect(16, 16, 400, 52);
    panel->SetColor(KelvoGFX::Color(0.05f, 0.05f, 0.15f, 0.6f));
    layer.sprites.push_back(panel);
    const KelvoGFX::Color swatches[] = {KelvoGFX::Color(1.0f, 0.3f, 0.2f, 1.0f), KelvoGFX::Color(1.0f, 0.85f, 0.2f, 1.0f),
                                        KelvoGFX::Color(0.3f, 0.45f, 1.0f, 1.0f)};
    for (int i = 0; i < 3; ++i) {
        KUTL::KelvoPointer<KelvoGFX::iSprite> swatch = device->CreateSprite("__DIFFUSE__.png");
        swatch->SetLayerMask(overlay);
        swatch->SetScreenAlignment(2);
        swatch->SetSpriteAlignment(2);
        swatch->SetRect(-16 - 60 * i, 16, 48, 48);
        swatch->SetColor(swatches[i]);
        layer.sprites.push_back(swatch);
    }
    KUTL::KelvoPointer<KelvoGFX::iText> title = device->CreateText(std::string("MeiryoUI"));
    if (title.Get() != nullptr) {
        title->SetLayerMask(overlay);
        title->m_text = "Scene demonstration";
        title->m_x = 30;
        title->m_y = 26;
        layer.texts.push_back(title);
    }
    KUTL::KelvoPointer<KelvoGFX::iText> caption = device->CreateText(std::string("MeiryoUI"));
    if (caption.Get() != nullptr) {
        caption->SetLayerMask(cameraLayer);
        caption->SetAlignment(6);
        caption->m_text = "Camera 1";
        caption->m_x = 24;
        caption->m_y = -56;
        caption->m_size = 24;
        caption->m_color = KelvoGFX::Color(1.0f, 0.9f, 0.4f, 1.0f);
        layer.texts.push_back(caption);
    }
    if (layer.texts.size() < 2) {
        std::fprintf(stderr, "The font MeiryoUI could not be loaded.\n");
    }
    return layer;
}

}  // namespace

int main(int argc, char** argv) {
    tools::RunOptions options;
    options.frames = 120;
    if (!tools::ParseRunOptions(argc, argv, &options)) {
        return 2;
    }
    std::unique_ptr<tools::ToolWindow> tool = tools::ToolWindow::Open(kWidth, kHeight);
    if (tool == nullptr) {
        return 1;
    }
    KelvoGFX::DXDevice* device = tool->GetDevice();
    device->SetShadowLayerMask(2);
    device->SetSkyboxLayerMask(kSkyboxLayer);
    device->SetReflectionLayerMask(256);
    device->SetOverlayLayerMask(kOverlayLayer);

    KelvoGFX::iNode* mover = nullptr;
    if (!BuildScene(device, &mover)) {
        std::fprintf(stderr, "The scene could not be made.\n");
    }
    AddLights(device);
    KelvoGFX::iParticleSystem* fountain = AddFountain(device);
    Layer2D layer = AddLayer2D(device, kOverlayLayer, 1);
    KUTL::KelvoPointer<KelvoGFX::iCamera> view = device->CreateCamera({0, 0, kWidth, kHeight});
    auto* camera = static_cast<KelvoGFX::Camera*>(view.Get());
    camera->SetLayerMask(~kSkyboxLayer);
    camera->SetSkyboxMask(kSkyboxLayer);
    camera->SetAmbientColor(KelvoGFX::Color(0.35f, 0.35f, 0.4f, 1.0f));
    camera->SetFogColor(KelvoGFX::Color(0.75f, 0.85f, 0.95f, 1.0f));
    camera->SetFogDensity(0.97f);
    camera->SetFogFallOff(1.5f);
    camera->SetReflectionsEnabled(false);

    tools::FrameHooks hooks;
    hooks.before = [&](int frame, float) {
        // The camera circles slowly; one cube rocks up and down.
        const float time = static_cast<float>(frame) / 60.0f;
        const float angle = -1.9f + 0.15f * time;
        camera->m_position = Vector3(28.0f * std::cos(angle), 28.0f * std::sin(angle), 9.0f);
        camera->m_target = Vector3(0.0f, 2.0f, 1.5f);
        if (mover != nullptr) {
            mover->SetTransform(Matrix4::Translation(10.0f, -4.0f, 2.5f + std::sin(time * 2.0f)) *
                                Matrix4::Scale(5.0f, 5.0f, 5.0f));
        }
        DrawDebug(device, time);
    };
    const int result = tools::RunFrames(device, options, hooks);
    for (auto& text : layer.texts) device->DestroyText(text);
    for (auto& sprite : layer.sprites) device->DestroySprite(sprite);
    device->DestroyParticleSystem(fountain);
    device->DestroyCamera(view);
    return result;
}
