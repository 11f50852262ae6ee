// Mesh drawing on the recording stand-in: the registers of a draw, the
// subsets' texture slots and draws, and the failures.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/framestatistics.h"
#include "graphicstest/devicefixture.h"
#include "graphicstest/drawlog.h"
#include "render/renderstate.h"
#include "resources/backbuffer.h"
#include "resources/material.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/mesh.h"

namespace {

using KelvoGFX::Camera;
using KelvoGFX::Color;
using KelvoGFX::Mesh;
using KelvoGFX::ModelVertex;
using KelvoGFX::RenderState;
using KMAT::Matrix4;
using KMAT::Vector3;
using KMAT::Vector4;
using KUTL::KelvoPointer;

// Four registers of a bank as a matrix, one row per register.
Matrix4 Registers(const std::vector<float>& bank, int start) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) {
        // Register r covers floats 4r to 4r + 3, so start 12 reads floats 48 to 63.
        m.data[i] = bank[static_cast<size_t>(start * 4 + i)];
    }
    return m;
}

void ExpectMatrix(const Matrix4& actual, const Matrix4& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.data[i], expected.data[i], 1e-4f * (1.0f + std::abs(expected.data[i]))) << "element " << i;
    }
}

// Supplies a device, its back buffer as a render target, and small meshes whose log starts empty,
// so that a test sees just the calls of its own draw.
class MeshDrawTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
        m_backBuffer = m_resources->GetBackBuffer();
    }
    void TearDown() override {
        // Releases the fixture's hold on the back buffer before the base class tears down.
        m_backBuffer = KelvoPointer<KelvoGFX::RenderTarget>();
        FakeDeviceTest::TearDown();
    }

    // A mesh of count triangles (3 x count vertices) with these subsets.
    std::unique_ptr<Mesh> MakeMesh(int triangles, const std::vector<KelvoPointer<KelvoGFX::Material>>& materials,
                                   const std::vector<int32_t>& counts) {
        auto mesh = std::make_unique<Mesh>(m_device);
        // The vertices keep their default contents, because the tests look at counts, bindings and
        // registers and never at geometry.
        std::vector<ModelVertex> vertices(static_cast<size_t>(triangles * 3));
        mesh->CreateSequential(static_cast<int>(vertices.size()), vertices.data());
        // The number of subsets comes from counts, so materials must have at least as many
        // entries; a null material is allowed.
        mesh->SetMaterials(static_cast<int>(counts.size()), materials.data(), counts.data());
        // Creating the buffers is logged too, and would otherwise mix with the calls of the draw.
        m_fake.ClearCalls();
        return mesh;
    }

    RenderState Default() const {
        RenderState state;
        // Applying a state needs render target 0, so a draw without it would be skipped.
        state.renderTargets[0] = m_backBuffer;
        return state;
    }

    // The textures bound on stages 0 to 3 at each draw, by label.
    std::vector<std::array<std::string, 4>> TexturesAtDraws() const {
        std::vector<std::array<std::string, 4>> draws;
        for (const graphicstest::DrawBindings& draw : graphicstest::BindingsAtDraws(m_fake.log)) {
            draws.push_back(draw.textures);
        }
        return draws;
    }

    std::string Label(const KelvoPointer<KelvoGFX::RenderTarget>& target) const {
        // Gives the texture the same label that the log uses, so the two can be compared as text.
        return Name(target->GetD3DTexture());
    }

    KelvoGFX::ResourceManager* m_resources = nullptr;
    KelvoPointer<KelvoGFX::RenderTarget> m_backBuffer;
};

TEST_F(MeshDrawTest, DrawSetsTheRegistersOfTheFrame) {
    Camera camera(m_device, 1.2f, KelvoGFX::Viewport{0, 0, 640, 480});
    camera.m_position = Vector3(0.0f, -10.0f, 3.0f);
    camera.UpdateTransformCache(true);
    // Has to come between the two updates: stored after the move, the previous transforms would
    // equal the current ones and the check on c4 to c7 could not tell them apart.
    camera.StorePreviousTransforms();
    camera.m_position = Vector3(2.0f, -8.0f, 4.0f);
    camera.UpdateTransformCache(true);
    Matrix4 toClip, toView, previousToClip;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &toClip));
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &toView));
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &previousToClip, true));

    // The scale acts first and the translation second: (1, 1, 1) becomes (2, 1, 0.5) and then (3,
    // 3, 3.5).
    const Matrix4 world = Matrix4::Translation(1.0f, 2.0f, 3.0f) * Matrix4::Scale(2.0f, 1.0f, 0.5f);
    const Matrix4 previousWorld = Matrix4::Translation(0.0f, 2.0f, 3.0f);
    const Matrix4 uv = Matrix4::Translation(0.25f, 0.5f, 0.0f);
    auto mesh = MakeMesh(2, {KelvoPointer<KelvoGFX::Material>()}, {2});
    EXPECT_EQ(mesh->Draw(camera, world, previousWorld, Default(), uv, Color(0.1f, 0.2f, 0.3f, 0.4f)),
              KelvoGFX::GR_OK);

    ExpectMatrix(Registers(m_fake.vertexConstants, 0), toClip * world);
    // The previous camera goes with the previous world matrix. Both differ from the current ones,
    // so mixing the frames up in either factor shows.
    ExpectMatrix(Registers(m_fake.vertexConstants, 4), previousToClip * previousWorld);
    ExpectMatrix(Registers(m_fake.vertexConstants, 8), toView * world);
    ExpectMatrix(Registers(m_fake.vertexConstants, 12), uv);
    EXPECT_FLOAT_EQ(m_fake.vertexConstants[16 * 4], camera.GetFarPlane());
    EXPECT_EQ(std::vector<float>(m_fake.pixelConstants.begin(), m_fake.pixelConstants.begin() + 4),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // The normal matrix keeps normals perpendicular to their surface under the
    // non-uniform scale: a plane with tangent (1, 1, 0) and normal (1, -1, 0)
    // in object space.
    const Matrix4 normals = Registers(m_fake.pixelConstants, 4);
    const Vector3 tangent = (toView * world).TransformDirection(Vector3(1.0f, 1.0f, 0.0f));
    const Vector3 normal = normals.TransformDirection(Vector3(1.0f, -1.0f, 0.0f));
    // The scale turns the tangent into (2, 1, 0). Transformed the same way, the normal would be
    // (2, -1, 0), with a dot product of 3. The inverse transpose gives (0.5, -1, 0) and 1 - 1 = 0.
    // Dividing by the lengths makes this a cosine.
    EXPECT_NEAR(tangent.Dot(normal) / (tangent.Length() * normal.Length()), 0.0f, 1e-5f);
    // The cosine says nothing about length, so a normal shrunk almost to nothing is caught here.
    EXPECT_GT(normal.Length(), 0.1f);

    const std::string vb = Name(mesh->GetVertexBuffer());
    const std::string ib = Name(mesh->GetIndexBuffer());
    EXPECT_EQ(m_fake.Logged("SetVertexDeclaration"),
              std::vector<std::string>{"SetVertexDeclaration " + Name(mesh->GetDeclaration())});
    // In Direct3D's argument order: stream 0, the buffer, offset 0 and a stride of 80 bytes per
    // vertex.
    EXPECT_EQ(m_fake.Logged("SetStreamSource"), std::vector<std::string>{"SetStreamSource 0 " + vb + " 0 80"});
    EXPECT_EQ(m_fake.Logged("SetIndices"), std::vector<std::string>{"SetIndices " + ib});
    // After the primitive type come base vertex 0, lowest index 0, 6 vertices, start index 0 and 2
    // triangles.
    EXPECT_EQ(m_fake.Logged("DrawIndexedPrimitive"),
              std::vector<std::string>{"DrawIndexedPrimitive " + std::to_string(D3DPT_TRIANGLELIST) + " 0 0 6 0 2"});
}

TEST_F(MeshDrawTest, SubsetsFillOnlyTheirEmptySlotsFromTheirMaterial) {
    // Render targets serve as textures because they can be created without a file and looked up by
    // name, and each has its own label in the log.
    KelvoPointer<KelvoGFX::RenderTarget> textures[5];
    std::string names[5];
    for (int i = 0; i < 5; ++i) {
        textures[i] = m_resources->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8);
        names[i] = textures[i]->GetName();
        ASSERT_EQ(m_resources->GetTexture(names[i]).Get(), textures[i].Get()) << "targets are found by name";
    }
    // diffuse, ambient, specular, normal map
    KelvoPointer<KelvoGFX::Material> material =
        m_resources->CreateMaterial("m", &names[0], &names[1], &names[2], &names[3], false);
    auto mesh = MakeMesh(5, {material, KelvoPointer<KelvoGFX::Material>(), material}, {2, 1, 2});
    RenderState state = Default();
    state.textures[1] = textures[4];  // the caller's texture on stage 1

    const int before = m_device->GetFrameStatistics()->drawCalls;
    EXPECT_EQ(mesh->DrawSubsets(state), KelvoGFX::GR_OK);
    // One count for each subset drawn.
    EXPECT_EQ(m_device->GetFrameStatistics()->drawCalls, before + 3);
    const std::string caller = Label(textures[4]);
    // The material's normal map goes to stage 0, ambient to stage 2 and diffuse to stage 3. Its
    // specular texture, number 2, appears nowhere, because the caller already holds stage 1.
    const std::array<std::string, 4> withMaterial = {Label(textures[3]), caller, Label(textures[1]),
                                                     Label(textures[0])};
    // The middle subset has no material and must not inherit the textures of the one before, while
    // the caller's texture stays for all three.
    const std::array<std::string, 4> withoutMaterial = {"null", caller, "null", "null"};
    EXPECT_EQ(TexturesAtDraws(), (std::vector<std::array<std::string, 4>>{withMaterial, withoutMaterial, withMaterial}));
    const std::string list = std::to_string(D3DPT_TRIANGLELIST);
    // The start index is three times the triangles before it: 0, then 2 x 3 = 6, then 6 + 3 = 9.
    // The vertex count stays at 15, the whole mesh.
    EXPECT_EQ(m_fake.Logged("DrawIndexedPrimitive"),
              (std::vector<std::string>{"DrawIndexedPrimitive " + list + " 0 0 15 0 2",
                                        "DrawIndexedPrimitive " + list + " 0 0 15 6 1",
                                        "DrawIndexedPrimitive " + list + " 0 0 15 9 2"}));
}

TEST_F(MeshDrawTest, ASubsetWhoseStateDoesNotApplyIsNeitherDrawnNorCounted) {
    auto mesh = MakeMesh(2, {KelvoPointer<KelvoGFX::Material>(), KelvoPointer<KelvoGFX::Material>()}, {1, 1});
    RenderState noTarget;  // render target 0 empty: Apply refuses it
    const int before = m_device->GetFrameStatistics()->drawCalls;
    // A subset that is skipped is not an error, unlike the failed Direct3D calls in the next test.
    EXPECT_EQ(mesh->DrawSubsets(noTarget), KelvoGFX::GR_OK);
    EXPECT_EQ(m_fake.CountLogged("DrawIndexedPrimitive"), 0);
    EXPECT_EQ(m_device->GetFrameStatistics()->drawCalls, before);
}

TEST_F(MeshDrawTest, FailedBindingsAndDrawsGiveMinusFourAndStopTheMesh) {
    for (const char* call : {"SetVertexDeclaration", "SetStreamSource", "SetIndices", "DrawIndexedPrimitive"}) {
        SCOPED_TRACE(call);
        auto mesh = MakeMesh(2, {KelvoPointer<KelvoGFX::Material>(), KelvoPointer<KelvoGFX::Material>()}, {1, 1});
        m_fake.Fail(call);
        EXPECT_EQ(mesh->DrawSubsets(Default()), KelvoGFX::GR_DIRECT3D_FAILED);
        // The mesh has two subsets, so a single logged draw shows that the second was not tried
        // after the first failed. A failed binding stops the mesh before any draw.
        EXPECT_EQ(m_fake.CountLogged("DrawIndexedPrimitive"), std::string(call) == "DrawIndexedPrimitive" ? 1 : 0);
        // Cleared so that the next round fails in its own call alone.
        m_fake.ClearFailures();
    }
}

// Covers a successful shadow draw and one where setting a vertex constant fails.
TEST_F(MeshDrawTest, ShadowDrawSetsTheLightCameraRegistersInsideItsEvent) {
    Camera light(m_device, 1.0f, KelvoGFX::Viewport{0, 0, 512, 512});
    light.m_position = Vector3(5.0f, 5.0f, 5.0f);
    light.UpdateTransformCache(true);
    Matrix4 toClip, toView;
    light.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &toClip);
    light.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &toView);
    const Matrix4 world = Matrix4::Translation(0.0f, 1.0f, 0.0f);
    auto mesh = MakeMesh(1, {KelvoPointer<KelvoGFX::Material>()}, {1});

    D3D9Layer::SetPerfRecording(true);
    EXPECT_EQ(mesh->DrawShadow(light, Default(), world), KelvoGFX::GR_OK);
    EXPECT_EQ(D3D9Layer::GetPerfRecord(), (std::vector<std::string>{"BeginEvent Draw Shadow Mesh", "EndEvent"}));
    ExpectMatrix(Registers(m_fake.vertexConstants, 0), toClip * world);
    // In a shadow draw c4 to c7 hold the light's world-to-view product, where an ordinary draw has
    // the previous frame's clip transform.
    ExpectMatrix(Registers(m_fake.vertexConstants, 4), toView * world);
    EXPECT_EQ(m_fake.CountLogged("DrawIndexedPrimitive"), 1);

    m_fake.ClearCalls();
    m_fake.Fail("SetVertexShaderConstantF", 2);
    testsupport::CaptureStderr debug;
    // A failed constant gives the general failure code, not the Direct3D one that failed bindings
    // and draws give.
    EXPECT_EQ(mesh->DrawShadow(light, Default(), world), KelvoGFX::GR_FAILED);
    EXPECT_EQ(debug.Text(), "Internal Failure! HR: " + std::to_string(unsigned(D3DERR_INVALIDCALL)) + "\n");
    EXPECT_EQ(m_fake.CountLogged("DrawIndexedPrimitive"), 0);
    // The event must also be closed on the way out of a failure, or later events would nest inside
    // it.
    EXPECT_TRUE(m_device->GetGpuEventNames().empty());
    // The switch outlives the test, so it is turned off by hand; this fixture's TearDown does not
    // do it.
    D3D9Layer::SetPerfRecording(false);
}

}  // namespace
