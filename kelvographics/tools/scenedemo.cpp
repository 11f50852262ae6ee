// Opens the game's 1280 x 720 window and draws a small scene through the
// device's frame: a ground and boxes made from vertices, built-in cubes
// placed as models (their inside shows), a built-in cube as the sky, a
// transparent pane, a decal on the ground, debug boxes and lines, ambient
// light and fog, a shadow-casting sun, three point lights (one casting
// shadows) and a spot light, seen by a camera that circles the scene.
//
//   kelvo_scene_demo [--frames N] [--seconds S]
//
// Without options it presents 120 frames and exits. With --seconds it keeps
// presenting for that long (for a screenshot taken meanwhile); the window's
// close button ends it early. Run two levels below a Resources tree.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "device/dxdevice.h"
#include "graphicstest/meshbuilder.h"
#include "scene/camera.h"
#include "scene/decal.h"
#include "scene/inode.h"
#include "scene/lights.h"
#include "window/kelvowindow.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkyboxLayer = 128;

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

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    double seconds = 0.0;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--seconds S]\n", argv[0]);
            return 2;
        }
    }

    static int instance = 0;
    KelvoGFX::KelvoWindow::SetApplicationInstance(&instance);
    KelvoGFX::KelvoWindow::Create(false, kWidth, kHeight);
    KelvoGFX::KelvoWindow* window = KelvoGFX::KelvoWindow::Get();
    if (window == nullptr || window->GetHandle() == nullptr) {
        std::fprintf(stderr, "The window could not be made.\n");
        delete window;
        return 1;
    }
    window->SetWindowStyle(kWidth, kHeight);
    KelvoGFX::DXDevice* device = KelvoGFX::DXDevice::Create(window->GetHandle(), false, kWidth, kHeight);
    if (device == nullptr) {
        std::fprintf(stderr, "The graphics device could not be made.\n");
        delete window;
        return 1;
    }
    device->SetShadowLayerMask(2);
    device->SetSkyboxLayerMask(kSkyboxLayer);
    device->SetReflectionLayerMask(256);
    device->SetOverlayLayerMask(0x20000);

    KelvoGFX::iNode* mover = nullptr;
    if (!BuildScene(device, &mover)) {
        std::fprintf(stderr, "The scene could not be made.\n");
    }
    AddLights(device);
    KUTL::KelvoPointer<KelvoGFX::iCamera> view = device->CreateCamera({0, 0, kWidth, kHeight});
    auto* camera = static_cast<KelvoGFX::Camera*>(view.Get());
    camera->SetLayerMask(~kSkyboxLayer);
    camera->SetSkyboxMask(kSkyboxLayer);
    camera->SetAmbientColor(KelvoGFX::Color(0.35f, 0.35f, 0.4f, 1.0f));
    camera->SetFogColor(KelvoGFX::Color(0.75f, 0.85f, 0.95f, 1.0f));
    camera->SetFogDensity(0.97f);
    camera->SetFogFallOff(1.5f);
    camera->SetReflectionsEnabled(false);

    auto start = std::chrono::steady_clock::now();
    auto previous = start;
    int presented = 0;
    int result = 0;
    bool quit = false;
    while (!quit) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (quit || (seconds > 0.0 ? elapsed >= seconds : presented >= frames)) {
            break;
        }
        const float dt = std::chrono::duration<float>(now - previous).count();
        previous = now;
        // The camera circles slowly; one cube rocks up and down.
        const float time = static_cast<float>(presented) / 60.0f;
        const float angle = -1.9f + 0.15f * time;
        camera->m_position = Vector3(28.0f * std::cos(angle), 28.0f * std::sin(angle), 9.0f);
        camera->m_target = Vector3(0.0f, 2.0f, 1.5f);
        if (mover != nullptr) {
            mover->SetTransform(Matrix4::Translation(10.0f, -4.0f, 2.5f + std::sin(time * 2.0f)) *
                                Matrix4::Scale(5.0f, 5.0f, 5.0f));
        }
        DrawDebug(device, time);
        const KelvoGFX::GRESULT rendered = device->RenderScene(dt);
        const KelvoGFX::GRESULT shown = device->Present();
        if (rendered != KelvoGFX::GR_OK || shown != KelvoGFX::GR_OK) {
            std::fprintf(stderr, "Frame %d failed: RenderScene %d, Present %d\n", presented, rendered, shown);
            result = 1;
            break;
        }
        ++presented;
        if (seconds > 0.0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    std::printf("Frames presented: %d\n", presented);
    device->DestroyCamera(view);
    delete device;
    delete window;
    return result;
}
