// The lighting pass on real GL: a lit and shadowed scene on a 160 x 90 back
// buffer, read in the present hook, checked by tolerant region tests. Ambient
// light is off, so a pixel shows its albedo times the lights' sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphicstest/meshbuilder.h"
#include "graphicstest/sceneimagetest.h"
#include "render/renderer.h"
#include "resources/rendertarget.h"
#include "scene/lights.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Color;
using KMAT::Matrix4;
using KMAT::Vector3;
using KMAT::Vector4;

// A test places geometry and lights, aims m_camera, calls Frame and then samples the picture by
// world position through Around. Around projects with the camera as it stands at that moment, so
// the camera must not move between Frame and the samples.
class LightingImageTest : public SceneImageTest {
protected:
    void SetUp() override {
        SceneImageTest::SetUp();
        m_camera->SetAmbientColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        m_scene = m_device->GetSceneManager();
    }

    // The mean colour of the 5 x 5 pixels around where a world point shows.
    Pixel Around(const Vector3& world) {
        // Dividing by w gives -1 to 1 on both axes; y is flipped because picture rows count
        // downwards. A point in the centre of the view has x = y = 0 and lands on pixel (80, 45),
        // so the mean covers columns 78 to 82 and rows 43 to 47.
        Matrix4 toClip;
        EXPECT_TRUE(m_camera->GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &toClip));
        const Vector4 clip = toClip * Vector4(world, 1.0f);
        const int x = static_cast<int>(std::lround((clip.x / clip.w * 0.5f + 0.5f) * kWidth));
        const int y = static_cast<int>(std::lround((0.5f - clip.y / clip.w * 0.5f) * kHeight));
        // The margin of 2 is what the 5 x 5 block needs. A failed expectation does not leave the
        // function, so the clamps below still bound the block by the picture's edges.
        EXPECT_TRUE(x >= 2 && y >= 2 && x < kWidth - 2 && y < kHeight - 2) << "off the picture: " << x << ", " << y;
        return Mean(std::max(x - 2, 0), std::max(y - 2, 0), std::min(x + 3, kWidth), std::min(y + 3, kHeight));
    }

    // A white plane whose pixels show the sum of the light directly. The assertion returns from
    // this helper alone; the calling test goes on after a failure.
    void Plane(float half, float height = 0.0f) {
        std::vector<KelvoGFX::ModelVertex> vertices = graphicstest::RectangleVertices(half, half, height);
        const int triangles = static_cast<int>(vertices.size() / 3);
        KelvoGFX::iNode* node =
            m_device->CreateMeshNode("plane", vertices.data(), static_cast<int>(vertices.size()), &triangles, 1);
        ASSERT_NE(node, nullptr);
        node->SetColor(Vector3(1, 1, 1), true);
    }

    // The direction is the way the light travels, so (0, 0, -1) shines straight down. It is passed
    // on as given: callers hand in a unit vector.
    KelvoGFX::DirectionalLight* Sun(const Vector3& direction, bool shadows) {
        KelvoGFX::DirectionalLightInfo info;
        info.direction = Vector4(direction, 0.0f);
        info.color = White();
        info.castShadows = shadows ? 1 : 0;
        return m_scene->CreateDirectionalLight(info);
    }

    KelvoGFX::PointLight* Point(const Vector3& position, float radius, bool shadows) {
        KelvoGFX::PointLightInfo info;
        info.position = Vector4(position, 1.0f);
        info.color = White();
        info.radius = radius;
        KelvoGFX::PointLight* light = m_scene->CreatePointLight(info);
        // The shadow switch is set on the created light, not through the info as for the sun.
        light->m_castShadows = shadows;
        return light;
    }

    // Channels run to 255 here, not to 1: at power 1 a white surface facing the sun squarely is
    // expected to read 1.0.
    static KelvoGFX::LightColor White() {
        KelvoGFX::LightColor colour;
        colour.r = colour.g = colour.b = 255.0f;
        colour.power = 1.0f;
        return colour;
    }

    static float Grey(const Pixel& p) { return (p.r + p.g + p.b) / 3.0f; }

    KelvoGFX::SceneManager* m_scene = nullptr;
};

// A macro, so that a failure names the line of the test. On failure the pixel expression is
// evaluated a second time for the message, so it must have no side effects.
#define EXPECT_GREY(pixel, value) EXPECT_NEAR(Grey(pixel), value, 0.08f) << Show(pixel)

TEST_F(LightingImageTest, ABoxOnAPlaneShadowsOnlyTheRegionBehindItFromTheSun) {
    // The sun's map reaches from its camera to the plane through the origin
    // across the light: the scene lies on the light's side of it.
    Plane(30.0f);
    // The sizes are half extents: the box spans x -17 to -13 and z 0 to 4. The sun falls at 45
    // degrees towards +x, so a height of 4 throws a shadow 4 long, x -13 to -9 with y within 2.
    // The point at x -11 is its middle; the four lit points lie before, beside and beyond it.
    Box("box", Vector3(2, 2, 2), Vector3(-15, 0, 2), Vector3(1, 1, 1));
    Vector3 direction(1, 0, -1);
    direction.Normalize();
    KelvoGFX::DirectionalLight* sun = Sun(direction, true);
    Look(m_camera, Vector3(-12, -25, 30), Vector3(-12, 0, 0));
    const float lit = std::sqrt(0.5f);  // the plane's normal against the light
    Frame();
    EXPECT_GREY(Around(Vector3(-11, 0, 0)), 0.0f);
    for (const Vector3& p : {Vector3(-21, 0, 0), Vector3(-11, -5, 0), Vector3(-11, 5, 0), Vector3(-4, 0, 0)}) {
        EXPECT_GREY(Around(p), lit);
    }
    EXPECT_GREY(Around(Vector3(-15, 0, 4)), lit) << "the box's top";

    // The flag is changed on the live light and has to take effect in the next frame. The spot
    // that was black must then reach the same 0.707 as the open plane.
    sun->m_castShadows = false;
    Frame();
    EXPECT_GREY(Around(Vector3(-11, 0, 0)), lit) << "a sun without shadows darkens nothing";
}

TEST_F(LightingImageTest, AStraightDownSunShadowsThePlaneRightBelowARaisedBox) {
    Plane(30.0f);
    // The box hangs from z 4 to 8, and its shadow is the square within 2 of the origin. The sample
    // at y -1 is inside it and is seen under the box; those at x 6 and -6 are 4 clear of its edge.
    Box("box", Vector3(2, 2, 2), Vector3(0, 0, 6), Vector3(1, 1, 1));
    Sun(Vector3(0, 0, -1), true);
    Look(m_camera, Vector3(0, -25, 10), Vector3(0, 0, 0));
    Frame();
    EXPECT_GREY(Around(Vector3(0, -1, 0)), 0.0f);
    EXPECT_GREY(Around(Vector3(6, -1, 0)), 1.0f);
    EXPECT_GREY(Around(Vector3(-6, -1, 0)), 1.0f);
}

TEST_F(LightingImageTest, APointLightLightsTheFaceTowardItWithinItsRadiusWhileTheOptionIsOn) {
    Plane(30.0f, -2.0f);
    Box("box", Vector3(2, 2, 2), Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The face at x 2 looks at the light from about 6 away. The face at y -2 has the light behind
    // its plane and gets nothing from it. The plane point (-6, -8, -2) is about 16.4 away, outside
    // the radius of 14.
    Point(Vector3(8, 0, 1), 14.0f, false);
    Look(m_camera, Vector3(22, -22, 10), Vector3(2, -1, -1));
    Frame();
    const Pixel toward = Around(Vector3(2, 0.5f, 0));
    const Pixel away = Around(Vector3(0.5f, -2, 0));
    EXPECT_GT(Grey(toward), 0.3f) << Show(toward);
    EXPECT_GT(Grey(toward), Grey(away) + 0.25f) << Show(toward) << Show(away);
    EXPECT_GT(Grey(Around(Vector3(8, -3, -2))), 0.3f) << "the plane near the light";
    EXPECT_GREY(Around(Vector3(-6, -8, -2)), 0.0f) << "beyond the radius";

    // The option governs the light itself and not just its shadow: this light casts none, yet both
    // places go black.
    m_device->SetShadowsEnabled(0);
    Frame();
    EXPECT_GREY(Around(Vector3(2, 0.5f, 0)), 0.0f);
    EXPECT_GREY(Around(Vector3(8, -3, -2)), 0.0f);
}

TEST_F(LightingImageTest, APointLightsShadowFallsOnTheWallBehindAnOccluderInEachDirection) {
    // Six inward walls around the light, an occluder on each axis between the
    // light and the wall.
    struct Axis {
        Vector3 d;
        Vector3 u;  // across the wall
    };
    const Axis axes[6] = {{Vector3(1, 0, 0), Vector3(0, 1, 0)},  {Vector3(-1, 0, 0), Vector3(0, 1, 0)},
                          {Vector3(0, 1, 0), Vector3(1, 0, 0)},  {Vector3(0, -1, 0), Vector3(1, 0, 0)},
                          {Vector3(0, 0, 1), Vector3(1, 0, 0)},  {Vector3(0, 0, -1), Vector3(1, 0, 0)}};
    int n = 0;
    for (const Axis& a : axes) {
        std::vector<KelvoGFX::ModelVertex> wall;
        // With u x d as the third axis, u crossed with that axis gives -d, which points back at
        // the light. Swapping the operands would turn the wall's winding round.
        graphicstest::AppendQuad(&wall, a.d * 10.0f, a.u * 10.0f, a.u.Cross(a.d) * 10.0f);
        const int triangles = static_cast<int>(wall.size() / 3);
        KelvoGFX::iNode* node = m_device->CreateMeshNode("wall" + std::to_string(n), wall.data(),
                                                         static_cast<int>(wall.size()), &triangles, 1);
        ASSERT_NE(node, nullptr);
        node->SetColor(Vector3(1, 1, 1), true);
        // The number is advanced here, after the wall has used it, so wall and occluder of one
        // axis share it.
        Box("occluder" + std::to_string(n++), Vector3(1, 1, 1), a.d * 4.0f, Vector3(1, 1, 1));
    }
    Point(Vector3(0, 0, 0), 40.0f, true);
    for (const Axis& a : axes) {
        SCOPED_TRACE(std::to_string(a.d.x) + " " + std::to_string(a.d.y) + " " + std::to_string(a.d.z));
        // From behind the room (its walls show their culled backs there),
        // off the axis, so the shadow shows beside the occluder; the lit
        // point lies on the other side, clear of the occluders in view.
        Look(m_camera, a.d * -20.0f + a.u * 3.0f, a.d * 10.0f + a.u * 3.0f);
        // The view runs along d, and an up vector parallel to it would leave the side axis
        // undefined. The two z walls therefore take y as up.
        m_camera->m_up = a.d.z != 0.0f ? Vector4(0, 1, 0, 0) : Vector4(0, 0, 1, 0);
        Frame();
        // The occluder's near face is 3 from the light and reaches 1 to each side, so at the wall,
        // 10 away, its shadow reaches 10 / 3, about 3.3. An offset of 1.6 is inside and 5 is
        // outside. The 9.99 keeps the samples just in front of the wall.
        const Pixel shadowed = Around(a.d * 9.99f + a.u * 1.6f);
        const Pixel lit = Around(a.d * 9.99f - a.u * 5.0f);
        EXPECT_LT(Grey(shadowed), 0.1f) << Show(shadowed);
        EXPECT_GT(Grey(lit), 0.2f) << Show(lit);
        EXPECT_GT(lit.r, lit.b - 0.1f) << "the wall, not the fog: " << Show(lit);
    }
}

TEST_F(LightingImageTest, ASpotLightLightsACone) {
    Plane(30.0f);
    KelvoGFX::SpotLightInfo info;
    info.position = Vector4(0, 0, 10, 1);
    info.direction = Vector4(0, 0, -1, 0);
    info.color = White();
    const float f[4] = {30.0f, 0.9f, 0.05f, 1.0f};
    std::copy_n(f, 4, info.parameters);
    m_scene->CreateSpotLight(info);
    Look(m_camera, Vector3(0, -30, 25), Vector3(0, 0, 0));
    Frame();
    // The expected brightness falls linearly with distance over the first parameter: 10 above the
    // plane gives 1 - 10 / 30, about 0.67. The samples 8 from the centre are outside the cone and
    // must be black.
    const float centre = 1.0f - 10.0f / 30.0f;
    EXPECT_GREY(Around(Vector3(0, 0, 0)), centre);
    EXPECT_GT(Grey(Around(Vector3(1.5f, 1.5f, 0))), 0.5f);
    for (const Vector3& p : {Vector3(8, 0, 0), Vector3(-8, 0, 0), Vector3(0, 8, 0), Vector3(0, -8, 0)}) {
        EXPECT_GREY(Around(p), 0.0f);
    }
    m_device->SetShadowsEnabled(0);
    Frame();
    EXPECT_GREY(Around(Vector3(0, 0, 0)), 0.0f);
}

// Where the hook below puts the light target; null leaves that read out. It points at a local
// vector of the test, so it has to be cleared before that vector goes.
std::vector<float>* g_light = nullptr;

// The back buffer, then G-buffer target 3 of the first renderer.
void ReadPictureAndLight(IDirect3DDevice9* d3d) {
    ReadBackBuffer(d3d);
    KelvoGFX::DXDevice* device = KelvoGFX::DXDevice::Get();
    const auto& renderers = device->GetRenderManager()->GetRenderers();
    if (g_light != nullptr && !renderers.empty()) {
        D3D9Layer::ReadSurface(d3d, renderers.front()->GetGBufferTarget3()->GetSurface(), g_light);
    }
}

TEST_F(LightingImageTest, PixelsWhereNothingWasDrawnReceiveNoLight) {
    Box("box", Vector3(2, 2, 2), Vector3(0, 0, 0), Vector3(1, 1, 1));
    Sun(Vector3(0, 1, 0), true);
    Point(Vector3(0, -5, 0), 100.0f, true);
    KelvoGFX::SpotLightInfo spot;
    spot.position = Vector4(0, -5, 0, 1);
    spot.direction = Vector4(0, 1, 0, 0);
    spot.color = White();
    const float f[4] = {100.0f, 0.0f, 0.1f, 1.0f};
    std::copy_n(f, 4, spot.parameters);
    m_scene->CreateSpotLight(spot);
    Look(m_camera, Vector3(0, -12, 0), Vector3(0, 0, 0));
    std::vector<float> light;
    // Set before Frame, because the hook runs inside it at the present.
    g_light = &light;
    D3D9Layer::SetPresentHook(&ReadPictureAndLight);
    Frame();
    g_light = nullptr;
    // Four floats a pixel, 160 x 90 x 4 = 57600. Stopping here on a short read keeps the indices
    // in lightAt within the vector.
    ASSERT_EQ(light.size(), size_t(kWidth) * kHeight * 4);
    auto lightAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return Pixel{light[i], light[i + 1], light[i + 2]};
    };
    EXPECT_GT(Grey(lightAt(80, 45)), 0.5f) << "the box's face is lit";
    for (const Pixel& p : {lightAt(2, 2), lightAt(kWidth - 3, 2), lightAt(2, kHeight - 3), lightAt(kWidth - 3, kHeight - 3)}) {
        EXPECT_COLOUR(p, 0.0f, 0.0f, 0.0f);
    }
}

}  // namespace
