// The lighting pass on the recording stand-in: which lights are drawn, the
// shadow maps' clears, events and marker, the register tables and the light
// state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "graphicstest/devicefixture.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "render/renderstate.h"
#include "resources/cubemap.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Camera;
using KMAT::Matrix4;
using KMAT::Vector3;
using KMAT::Vector4;
using KUTL::KelvoPointer;

// The three strings share the value and differ in the flags, 3 for target plus depth, 1 for target
// alone and 2 for depth alone. That difference is how the tests tell the sun's map clear from a
// cube face's colour clear and its depth clear.
const std::string kShadowTargetClear = "Clear " + std::to_string(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER) + " 4294901760";
const std::string kCubeFaceClear = "Clear " + std::to_string(D3DCLEAR_TARGET) + " 4294901760";
const std::string kFaceDepthClear = "Clear " + std::to_string(D3DCLEAR_ZBUFFER) + " 0";

// Gives each test a device, an empty scene, a 320 by 240 renderer and a camera at the origin
// looking along +y. A test adds lights through the helpers, runs Lighting once or more, then reads
// the returned event record, the fake device's call log and its pixel constants.
class LightingTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // device, scene and renderer without checking them again.
        ASSERT_NE(MakeDevice(), nullptr);
        m_scene = m_device->GetSceneManager();
        m_renderer = m_device->GetRenderManager()->CreateRenderer(320, 240);
        ASSERT_NE(m_renderer.Get(), nullptr);
        // The viewport has the renderer's own size, and the lights placed at positive y below lie
        // in front of this camera.
        m_camera = std::make_unique<Camera>(m_device, 1.0f, KelvoGFX::Viewport{0, 0, 320, 240});
        m_camera->m_position = Vector3(0, 0, 0);
        m_camera->m_target = Vector3(0, 1, 0);
    }

    void TearDown() override {
        // The switch is static to the layer rather than part of the fixture, so left on it would
        // carry over into the next test.
        D3D9Layer::SetPerfRecording(false);
        // The camera was built on the device and the renderer came from its render manager, so
        // both are let go before the base class tears down.
        m_camera.reset();
        m_renderer = KelvoPointer<KelvoGFX::Renderer>();
        FakeDeviceTest::TearDown();
    }

    // The pass with the layer recording: its GPU events and markers.
    std::vector<std::string> Lighting() {
        // Emptied first, so the calls that a test counts afterwards come from this one pass and
        // not from setup or an earlier pass.
        m_fake.ClearCalls();
        D3D9Layer::SetPerfRecording(true);
        (void)D3D9Layer::GetPerfRecord();
        {
            // The stand-in compiles no shader: their failures are not this test's.
            testsupport::CaptureStdout out;
            testsupport::CaptureStderr debug;
            // EXPECT rather than ASSERT, because an ASSERT returns without a value and would not
            // compile in a function that returns the record.
            EXPECT_EQ(m_renderer->RenderLighting(*m_camera), KelvoGFX::GR_OK);
        }
        std::vector<std::string> record = D3D9Layer::GetPerfRecord();
        D3D9Layer::SetPerfRecording(false);
        return record;
    }

    // Compares whole entries, so "BeginEvent Light" does not also count "BeginEvent Light Volume".
    static int Count(const std::vector<std::string>& record, const std::string& entry) {
        return static_cast<int>(std::count(record.begin(), record.end(), entry));
    }

    // The begun events among these names, in order.
    static std::vector<std::string> Begun(const std::vector<std::string>& record,
                                          const std::vector<std::string>& names) {
        // The outer loop runs over the record, so the result keeps the order of the pass whatever
        // the order of the names. Ends are not reported, so nesting shows only as sequence: a
        // "Shadow" inside a "Directional Light" simply follows it. A name listed twice would be
        // reported twice.
        std::vector<std::string> out;
        for (const std::string& entry : record) {
            for (const std::string& name : names) {
                if (entry == "BeginEvent " + name) out.push_back(name);
            }
        }
        return out;
    }

    Vector4 Register(int index) const {
        // The constants are one flat run of floats, four to a register: register 19 starts at
        // float 76.
        const float* r = &m_fake.pixelConstants[static_cast<size_t>(index) * 4];
        return Vector4(r[0], r[1], r[2], r[3]);
    }

    Matrix4 Registers(int start) const {
        Matrix4 m;
        // Copies four registers in a row into the matrix in storage order, so start 11 takes c11
        // to c14, floats 44 to 59.
        std::copy_n(&m_fake.pixelConstants[static_cast<size_t>(start) * 4], 16, m.data);
        return m;
    }

    static void ExpectNear(const Vector4& actual, const Vector4& expected, const std::string& what) {
        const float a[4] = {actual.x, actual.y, actual.z, actual.w};
        const float e[4] = {expected.x, expected.y, expected.z, expected.w};
        for (int i = 0; i < 4; ++i) {
            // The tolerance grows with the expected value: 0.0001 around zero and about 0.01
            // around 100. Unit directions and far-plane distances can thus share one check.
            EXPECT_NEAR(a[i], e[i], 1e-4f * (1.0f + std::abs(e[i]))) << what << " component " << i;
        }
    }

    static void ExpectNear(const Matrix4& actual, const Matrix4& expected) {
        // Element i belongs to register start + i / 4, so a failure at element 6 points to the
        // third component of the second register.
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(actual.data[i], expected.data[i], 1e-4f * (1.0f + std::abs(expected.data[i])))
                << "element " << i;
        }
    }

    Matrix4 CameraTransform(int from, int to) {
        Matrix4 m;
        m_camera->GetTransform(from, to, &m);
        return m;
    }

    // The light belongs to the scene manager. A test that needs it gone before its next pass has
    // to destroy it there.
    KelvoGFX::DirectionalLight* Sun(const Vector4& direction, bool shadows) {
        KelvoGFX::DirectionalLightInfo info;
        info.direction = direction;
        info.castShadows = shadows ? 1 : 0;
        return m_scene->CreateDirectionalLight(info);
    }

    KelvoGFX::PointLight* Point(const Vector3& position, float radius, bool shadows = false) {
        KelvoGFX::PointLightInfo info;
        info.position = Vector4(position, 1.0f);
        info.radius = radius;
        KelvoGFX::PointLight* light = m_scene->CreatePointLight(info);
        // The flag is set on the finished light, not through the info. Tests change the enabled
        // flag and the layer mask in the same way between passes.
        light->m_castShadows = shadows;
        return light;
    }

    KelvoGFX::SpotLight* Spot() {
        KelvoGFX::SpotLightInfo info;
        info.position = Vector4(0, 10, 5, 1);
        return m_scene->CreateSpotLight(info);
    }

    // Borrowed from the device and not released by the fixture.
    KelvoGFX::SceneManager* m_scene = nullptr;
    KelvoPointer<KelvoGFX::Renderer> m_renderer;
    std::unique_ptr<Camera> m_camera;
};

// A shadow setting of 0 drops the point and spot lights themselves, not just their shadows, while
// the sun still fills its map. The same four lights go through both settings, so the differences
// come from the setting alone.
TEST_F(LightingTest, WithShadowsOffOnlyTheDirectionalLightsAreDrawnWithTheirShadows) {
    Sun(Vector4(0, 0.6f, -0.8f, 0), true);
    Sun(Vector4(1, 0, 0, 0), false);
    Point(Vector3(0, 20, 0), 50, true);
    Spot();
    // The sun's shadow pass borrows a render target. Comparing the count before and after both
    // passes shows that none stays marked as used.
    const size_t used = m_device->GetRenderManager()->GetUsedTargets().size();
    // The value 2 stands for shadows being on, which shows that the setting is not limited to 0
    // and 1.
    for (int shadows : {0, 2}) {
        SCOPED_TRACE(shadows);
        m_device->GetRenderManager()->SetShadowsEnabled(shadows);
        std::vector<std::string> record = Lighting();
        // The first sun casts shadows and so has a "Shadow" step before its "Light" step; the
        // second goes straight to "Light".
        std::vector<std::string> expected = {"Directional Light", "Shadow", "Light", "Directional Light", "Light"};
        if (shadows != 0) {
            expected.push_back("Point Light");
            expected.push_back("Spot Light");
        }
        EXPECT_EQ(Begun(record, {"Directional Light", "Shadow", "Light", "Point Light", "Spot Light"}), expected);
        // One draw for each light: two suns with the setting at 0, plus the point and the spot
        // light otherwise. The scene holds no meshes, so filling the shadow maps adds no draw of
        // this kind.
        EXPECT_EQ(m_fake.CountLogged("DrawPrimitiveUP"), shadows == 0 ? 2 : 4);
        EXPECT_EQ(m_fake.Count(kShadowTargetClear), 1) << "only the shadow-casting sun clears its map";
        EXPECT_EQ(m_fake.Count(kCubeFaceClear), shadows == 0 ? 0 : 6);
        EXPECT_EQ(Count(record, "SetMarker Set shadow depth buffer"), shadows == 0 ? 0 : 6);
    }
    EXPECT_EQ(m_device->GetRenderManager()->GetUsedTargets().size(), used) << "the shadow target went back";
}

// Places a light's centre exactly 10 units outside one frustum plane, then tries a radius on
// either side of 10. This catches culling by the centre alone as well as no culling at all.
TEST_F(LightingTest, APointLightOutsideTheLeftPlaneIsDrawnOnlyWhenItsRadiusReachesIn) {
    const KMAT::Frustum frustum = m_camera->GetFrustum(KelvoGFX::SPACE_WORLD);
    // The left plane faces -x for a camera looking along +y.
    const KMAT::Plane* left = &frustum.planes[0];
    // The plane's coefficients need not form a unit normal, so x is divided by the length before
    // planes are compared.
    auto normalX = [](const KMAT::Plane& p) { return p.a / std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c); };
    for (const KMAT::Plane& plane : frustum.planes) {
        if (normalX(plane) < normalX(*left)) left = &plane;
    }
    Vector3 normal(left->a, left->b, left->c);
    // Normalize also returns the old length, which is needed below to turn Evaluate's scaled
    // result into a distance.
    const float length = normal.Normalize();
    const Vector3 inside(0, 50, 0);
    // Evaluate is positive on the outer side. If the inside point lies at distance -20, the step
    // along the normal is 10 + 20 = 30, which ends at +10.
    const Vector3 outside = inside + normal * (10.0f - left->Evaluate(inside) / length);
    struct Case {
        float radius;
        bool drawn;
    };
    // A sphere of radius 5 ends 5 units short of the plane; one of radius 15 reaches 5 units past
    // it.
    for (const Case& c : {Case{5, false}, Case{15, true}}) {
        SCOPED_TRACE(c.radius);
        KelvoGFX::PointLight* light = Point(outside, c.radius);
        EXPECT_EQ(Count(Lighting(), "BeginEvent Point Light"), c.drawn ? 1 : 0);
        // Removed so that the next pass sees only the light with the next radius.
        m_scene->DestroyPointLight(light);
    }
}

// A light that is left out must cost no shadow work either, so both its own event and the first
// face's event are looked for, and the colour clears of the cube are counted.
TEST_F(LightingTest, ADisabledOrMaskedOffPointLightIsNeitherDrawnNorShadowed) {
    KelvoGFX::PointLight* light = Point(Vector3(0, 20, 0), 50, true);
    light->m_enabled = false;
    std::vector<std::string> record = Lighting();
    EXPECT_EQ(Begun(record, {"Point Light", "Shadow Map 0"}), std::vector<std::string>{});
    EXPECT_EQ(m_fake.Count(kCubeFaceClear), 0);

    // Enabled again, so that from here on only the layer masks can keep the light out.
    light->m_enabled = true;
    // The masks are combined bit by bit: 2 and 1 share no bit, so the light is skipped, while 3
    // and 1 share the lowest bit, so it is drawn.
    light->SetLayerMask(2);
    m_camera->SetLayerMask(1);
    EXPECT_EQ(Begun(Lighting(), {"Point Light", "Shadow Map 0"}), std::vector<std::string>{});
    light->SetLayerMask(3);
    EXPECT_EQ(Begun(Lighting(), {"Point Light", "Shadow Map 0"}),
              (std::vector<std::string>{"Shadow Map 0", "Point Light"}));
}

// The lights share the render manager's one cube map, so a fill is good only until the next one.
// Filling all casters first and drawing afterwards would light the first with the last one's
// shadows.
TEST_F(LightingTest, EachShadowCastingPointLightFillsTheCubeJustBeforeItsDraw) {
    Point(Vector3(0, 20, 0), 50, true);
    Point(Vector3(0, 30, 0), 50, false);
    Point(Vector3(5, 20, 0), 40, true);
    std::vector<std::string> record = Lighting();
    const std::vector<std::string> order =
        Begun(record, {"Shadow Map 0", "Shadow Map 1", "Shadow Map 2", "Shadow Map 3", "Shadow Map 4", "Shadow Map 5",
                       "Point Light"});
    const std::vector<std::string> fill = {"Shadow Map 0", "Shadow Map 1", "Shadow Map 2",
                                           "Shadow Map 3", "Shadow Map 4", "Shadow Map 5"};
    std::vector<std::string> expected = fill;
    // Two draws in a row: the first caster's own, then the light without shadows, which begins no
    // face events.
    expected.push_back("Point Light");
    expected.push_back("Point Light");
    expected.insert(expected.end(), fill.begin(), fill.end());
    expected.push_back("Point Light");
    EXPECT_EQ(order, expected);
    // Two casters times six faces; the light without shadows adds nothing.
    EXPECT_EQ(m_fake.Count(kCubeFaceClear), 12);
    EXPECT_EQ(m_fake.Count(kFaceDepthClear), 12);
    EXPECT_EQ(Count(record, "SetMarker Set shadow depth buffer"), 12);
    // The last light's radius, and the camera's view-to-world for its lookup.
    EXPECT_FLOAT_EQ(Register(0).x, 40.0f);
    ExpectNear(Registers(19), CameraTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_WORLD));
}

TEST_F(LightingTest, EveryFaceIsClearedBeforeTheFacesAreDrawnAndTheMarkerPrecedesEachDepthClear) {
    Point(Vector3(0, 20, 0), 50, true);
    Lighting();
    const std::vector<std::string> clears = m_fake.Logged("Clear");
    ASSERT_EQ(clears.size(), 12u);
    // A search from the back limited to position 0 is a starts-with test, as the logged entry may
    // go on after the prefix.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(clears[i].rfind(kCubeFaceClear, 0), 0u) << clears[i];
    for (size_t i = 6; i < 12; ++i) EXPECT_EQ(clears[i].rfind(kFaceDepthClear, 0), 0u) << clears[i];
    // Each face's depth clear goes to the render manager's shadow depth surface.
    const std::string shadowDepth =
        "SetDepthStencilSurface " + Name(m_device->GetRenderManager()->GetShadowDepthSurface());
    EXPECT_EQ(m_fake.CountLogged(shadowDepth), 6);
    const std::vector<std::string> depths = m_fake.Logged("SetDepthStencilSurface");
    ASSERT_FALSE(depths.empty());
    // The faces replace the bound depth surface. The renderer's own must be back before the light
    // is drawn, because the light's stencil test reads it.
    EXPECT_EQ(depths.back(), "SetDepthStencilSurface " + Name(m_renderer->GetDepthSurface()));
}

// The state cache keeps what was applied last, so with a single shadowed point light in the scene
// it shows that light's draw after the pass has ended.
TEST_F(LightingTest, TheLightsDrawWithTheAdditiveStencilledState) {
    Point(Vector3(0, 20, 0), 50, true);
    Lighting();
    const KelvoGFX::RenderState* state = m_device->GetRenderStateCache();
    EXPECT_EQ(state->renderTargets[0].Get(), m_renderer->GetGBufferTarget3().Get());
    EXPECT_EQ(state->renderTargets[1].Get(), m_renderer->GetColorTarget().Get());
    EXPECT_EQ(state->textures[0].Get(), m_renderer->GetDepthTarget().Get());
    EXPECT_EQ(state->textures[1].Get(), nullptr);
    EXPECT_EQ(state->textures[2].Get(), m_renderer->GetGBufferTarget2().Get());
    EXPECT_EQ(state->textures[3].Get(), m_device->GetRenderManager()->GetShadowMap().Get());
    EXPECT_FALSE(state->depthTest);
    EXPECT_FALSE(state->depthWrite);
    EXPECT_TRUE(state->stencil);
    // Only pixels whose stencil value is 1 are lit. The value is kept, so the next light meets the
    // same mask.
    EXPECT_EQ(state->stencilFunction, D3DCMP_EQUAL);
    EXPECT_EQ(state->stencilPass, D3DSTENCILOP_KEEP);
    EXPECT_EQ(state->stencilReference, 1);
    EXPECT_TRUE(state->alphaBlending);
    EXPECT_TRUE(state->separateAlphaBlending);
    // One and one add the light to what is there: 0.25 in the target plus 0.5 from the light gives
    // 0.75. The separate alpha factors, zero and one, leave the target's alpha as it was.
    EXPECT_EQ(state->sourceBlend, D3DBLEND_ONE);
    EXPECT_EQ(state->destinationBlend, D3DBLEND_ONE);
    EXPECT_EQ(state->alphaSourceBlend, D3DBLEND_ZERO);
    EXPECT_EQ(state->alphaDestinationBlend, D3DBLEND_ONE);
    ASSERT_NE(state->pixelShader, nullptr);
    EXPECT_EQ(state->pixelShader->GetName(), "Shaders\\PointLightShadow.psh");
}

// Calls the renderer's draw methods directly with lights that are not in the scene, one case for
// each shader choice, and compares the registers with values worked out by hand.
TEST_F(LightingTest, EachLightKindSetsItsRegisters) {
    // Away from the origin and tilted, so that a position or direction left in world space does
    // not match its view-space value.
    m_camera->m_position = Vector3(3, -4, 2);
    m_camera->m_target = Vector3(1, 5, 0);
    const Matrix4 view = CameraTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW);
    const float far = m_camera->GetFarPlane();
    KelvoGFX::LightColor colour;
    // Chosen to divide evenly by 255: 51, 102 and 255 become 0.2, 0.4 and 1.
    colour.r = 51.0f;
    colour.g = 102.0f;
    colour.b = 255.0f;
    colour.power = 3.0f;

    struct Expected {
        int index;
        Vector4 value;
    };
    struct Case {
        std::string name;
        std::function<void(KelvoGFX::RenderState&)> draw;
        std::string shader;
        std::vector<Expected> registers;
    };

    KelvoGFX::DirectionalLightInfo sunInfo;
    sunInfo.direction = Vector4(0, 0.6f, -0.8f, 0);
    sunInfo.color = colour;
    KelvoGFX::DirectionalLight sun(sunInfo);
    KelvoGFX::DirectionalLight shadowSun(sunInfo);
    shadowSun.m_castShadows = true;

    KelvoGFX::PointLightInfo pointInfo;
    pointInfo.position = Vector4(2, 8, 1, 0);  // w is taken as 1
    pointInfo.color = colour;
    pointInfo.radius = 12.0f;
    KelvoGFX::PointLight point(pointInfo);
    point.m_secondPower = 0.5f;
    KelvoGFX::PointLight shadowPoint(pointInfo);
    shadowPoint.m_castShadows = true;

    KelvoGFX::SpotLightInfo spotInfo;
    spotInfo.position = Vector4(-1, 6, 4, 1);
    // Length 2 on purpose, so that the check on c0 fails if the spot light's direction is not
    // normalised.
    spotInfo.direction = Vector4(0, 0, -2, 0);
    spotInfo.color = colour;
    const float f[4] = {100.0f, 0.4f, 0.15f, 1.5f};
    std::copy_n(f, 4, spotInfo.parameters);
    KelvoGFX::SpotLight spot(spotInfo);
    KelvoGFX::SpotLight sharpSpot(spotInfo);
    sharpSpot.m_parameters[2] = 0.0f;

    // With w at 0 the camera's position has no effect on a direction; the light positions below
    // use w = 1 and are moved by it.
    Vector4 viewSunDirection = view * Vector4(0, 0.6f, -0.8f, 0);
    Vector4 viewSpotDirection = view * Vector4(0, 0, -2, 0);
    viewSpotDirection = viewSpotDirection * (1.0f / viewSpotDirection.Length());
    // The directional light passes its colour on as stored, the point and spot lights pass it
    // divided by 255.
    const Vector4 stored(51, 102, 255, 0);
    const Vector4 scaled(0.2f, 0.4f, 1.0f, 0);
    const Vector4 pointView = view * Vector4(2, 8, 1, 1);
    const Vector4 spotView = view * Vector4(-1, 6, 4, 1);
    KelvoGFX::Renderer& r = *m_renderer;
    Camera& cam = *m_camera;
    const std::vector<Expected> sunRegisters = {
        {0, viewSunDirection}, {2, stored}, {4, stored}, {3, Vector4(3, 0, 0, 0)}, {5, Vector4(3, 0, 0, 0)}};
    const std::vector<Expected> pointRegisters = {{1, pointView},           {2, scaled},
                                                  {4, scaled},              {3, Vector4(3, 0.5f, 0, 0)},
                                                  {5, Vector4(3, 0.5f, 12, 0)}, {6, Vector4(12, 0, 0, 0)},
                                                  {7, Vector4(far, 0, 0, 0)}};
    // The four parameters are spread over several registers, and c9 holds a sum: 0.4 + 0.15 =
    // 0.55.
    std::vector<Expected> spotRegisters = {{0, viewSpotDirection},
                                           {1, spotView},
                                           {2, scaled},
                                           {4, scaled},
                                           {3, Vector4(3, 100, 0.4f, 0.15f)},
                                           {5, Vector4(3, 100, 0.4f, 0.15f)},
                                           {6, Vector4(100, 0.4f, 0.15f, 1.5f)},
                                           {7, Vector4(far, 0, 0, 0)},
                                           {8, Vector4(0.4f, 0.15f, 1.5f, 0)},
                                           {9, Vector4(0.55f, 0, 0, 0)},
                                           {10, Vector4(1.5f, 0, 0, 0)}};
    std::vector<Expected> sharpRegisters = spotRegisters;
    // These are places in the list, not register numbers: entries 4 and 5 are c3 and c5, because
    // c4 is listed before c3. Entries 6, 8 and 9 do match c6, c8 and c9.
    sharpRegisters[4].value.w = sharpRegisters[5].value.w = 0.0f;
    sharpRegisters[6].value.z = 0.0f;
    sharpRegisters[8].value.y = 0.0f;
    sharpRegisters[9].value.x = 0.41f;  // f2 + 0.01 when f3 is below 0.01

    // The shadowed point light lists no registers, since its layout differs from the plain one's;
    // here only its shader and its single draw are checked.
    const std::vector<Case> cases = {
        {"directional", [&](KelvoGFX::RenderState& s) { r.DrawDirectionalLight(s, cam, sun); },
         "Shaders\\DirectionalLight.psh", sunRegisters},
        {"directional with shadows", [&](KelvoGFX::RenderState& s) { r.DrawDirectionalLight(s, cam, shadowSun); },
         "Shaders\\DirectionalLightShadow.psh", sunRegisters},
        {"point", [&](KelvoGFX::RenderState& s) { r.DrawPointLight(s, cam, point); }, "Shaders\\PointLight.psh",
         pointRegisters},
        {"point with shadows", [&](KelvoGFX::RenderState& s) { r.DrawPointLight(s, cam, shadowPoint); },
         "Shaders\\PointLightShadow.psh", {}},
        {"spot", [&](KelvoGFX::RenderState& s) { r.DrawSpotLight(s, cam, spot); }, "Shaders\\SpotLight.psh",
         spotRegisters},
        {"spot with f3 = 0", [&](KelvoGFX::RenderState& s) { r.DrawSpotLight(s, cam, sharpSpot); },
         "Shaders\\SpotLight.psh", sharpRegisters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites what the case before left behind, so a register that is no longer written
        // fails instead of passing on old values.
        std::fill(m_fake.pixelConstants.begin(), m_fake.pixelConstants.end(), -7.0f);
        m_fake.ClearCalls();
        KelvoGFX::RenderState state;
        // A state without render target 0 is refused when applied, and then nothing would be
        // drawn.
        state.renderTargets[0] = m_renderer->GetGBufferTarget3();
        {
            testsupport::CaptureStdout out;
            testsupport::CaptureStderr debug;
            c.draw(state);
        }
        EXPECT_EQ(m_fake.CountLogged("DrawPrimitiveUP"), 1);
        ASSERT_NE(state.pixelShader, nullptr);
        EXPECT_EQ(state.pixelShader->GetName(), c.shader);
        for (const Expected& e : c.registers) {
            ExpectNear(Register(e.index), e.value, "c" + std::to_string(e.index));
        }
    }
}

// Builds the light's camera independently and compares the product of its matrices with c11 to
// c14.
TEST_F(LightingTest, TheSunsShadowTransformTakesTheCameraViewIntoTheLightsClipSpace) {
    struct Case {
        Vector4 direction;
        Vector3 up;
    };
    // A sun straight down or up looks with (0, 1, 0): (0, 0, 1) would make no view.
    for (const Case& c : {Case{Vector4(0, 0.6f, -0.8f, 0), Vector3(0, 0, 1)}, Case{Vector4(0, 0, -1, 0), Vector3(0, 1, 0)},
                          Case{Vector4(0, 0, 1, 0), Vector3(0, 1, 0)}}) {
        SCOPED_TRACE(c.direction.z);
        KelvoGFX::DirectionalLight* sun = Sun(c.direction, true);
        Lighting();
        Camera expected(m_device, 1.5707964f, KelvoGFX::Viewport{0, 0, 512, 512});
        // The camera stands 1000 units back against the light's direction: (0, 0.6, -0.8) gives
        // (0, -600, 800), looking at the origin.
        expected.m_position = Vector3(c.direction.x, c.direction.y, c.direction.z) * -1000.0f;
        expected.m_target = Vector3(0, 0, 0);
        expected.m_up = Vector4(c.up, 0);
        expected.SetOrthographic(true);
        expected.SetOrthographicSize(200, 200);
        Matrix4 toClip;
        ASSERT_TRUE(expected.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &toClip)) << "the light has a view";
        // Read from right to left: a view-space position goes to world space first, then into the
        // light's clip space. In the other order the product would be meaningless.
        ExpectNear(Registers(11), toClip * CameraTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_WORLD));
        // The origin, the light camera's target, lies at the map's centre and far end.
        const Vector4 origin = toClip * Vector4(0, 0, 0, 1);
        EXPECT_NEAR(origin.x, 0.0f, 1e-4f);
        EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
        EXPECT_NEAR(origin.z, 1.0f, 1e-3f);
        // Removed so that the registers of the next pass come from the next sun alone.
        m_scene->DestroyDirectionalLight(sun);
    }
}

}  // namespace
