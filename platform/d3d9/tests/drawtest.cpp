#include <cstring>

#include "glfixture.h"

namespace {

class DrawTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        m_vs = VertexShader(kPassThroughVS);
        m_ps = PixelShader(kConstantPS);
        m_device->SetVertexShader(m_vs.get());
        m_device->SetPixelShader(m_ps.get());
        MakeTarget(D3DFMT_A8R8G8B8, 16, 16, &m_texture, &m_target);
        m_device->SetRenderTarget(0, m_target.get());
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        SetPixelColor(0, 1, 1, 1, 1);
    }
    void TearDown() override {
        m_vs.Reset();
        m_ps.Reset();
        m_target.Reset();
        m_texture.Reset();
        GLDeviceTest::TearDown();
    }
    // Lit pixels of the target.
    int CountLit() {
        UINT width = 0;
        auto pixels = Read(m_target.get(), &width);
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] > 0.5f ? 1 : 0;
        }
        return lit;
    }

    Ref<IDirect3DVertexShader9> m_vs;
    Ref<IDirect3DPixelShader9> m_ps;
    Ref<IDirect3DTexture9> m_texture;
    Ref<IDirect3DSurface9> m_target;
};

TEST_F(DrawTest, UserMemoryPrimitivesUseDirect3DVertexCounts) {
    // Each case draws with primitive count and vertices chosen so that one
    // vertex too many or too few changes what is lit.
    struct Case {
        const char* name;
        D3DPRIMITIVETYPE type;
        UINT primitives;
        std::vector<PositionVertex> vertices;
        int minLit;
        int maxLit;
    };
    const std::vector<Case> cases = {
        // Two triangles of a strip cover the target; a third vertex pair would not matter.
        {"strip", D3DPT_TRIANGLESTRIP, 2, {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}, 256, 256},
        // One triangle of a list: half the target; the next three vertices stay undrawn.
        {"list", D3DPT_TRIANGLELIST, 1, {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0}},
         100, 156},
        // One horizontal line: about one row of 16 pixels, not the second line.
        {"line list", D3DPT_LINELIST, 1, {{-1, 0.03f, 0}, {1, 0.03f, 0}, {0.03f, -1, 0}, {0.03f, 1, 0}}, 14, 17},
        // Two segments: a row of 16, then half a column of about 8.
        {"line strip", D3DPT_LINESTRIP, 2, {{-1, 0.03f, 0}, {0.9f, 0.03f, 0}, {0.9f, -1, 0}, {-1, -1, 0}}, 21, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        DrawPositions(c.type, c.primitives, c.vertices);
        int lit = CountLit();
        EXPECT_GE(lit, c.minLit);
        EXPECT_LE(lit, c.maxLit);
    }
}

TEST_F(DrawTest, UserMemoryDrawRejectsNothingToDraw) {
    const PositionVertex vertex = {0, 0, 0};
    m_device->SetVertexDeclaration(m_positionDeclaration.get());
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, &vertex, sizeof(vertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(vertex)), D3DERR_INVALIDCALL);
}

TEST_F(DrawTest, IndexedDrawFromLockedBuffers) {
    // A mesh-like 80-byte vertex: position first, the rest unused here.
    struct MeshVertex {
        float position[4];
        float normal[4];
        float tangent[4];
        float binormal[4];
        float uv[2];
        float uv2[2];
    };
    static_assert(sizeof(MeshVertex) == 80);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 48, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
        {0, 64, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 72, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END()};
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);

    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    Ref<IDirect3DVertexBuffer9> vertices;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * sizeof(MeshVertex), 0, 0, D3DPOOL_MANAGED, vertices.Out(), nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    auto* mesh = static_cast<MeshVertex*>(data);
    for (int i = 0; i < 4; ++i) {
        mesh[i] = MeshVertex{{corners[i][0], corners[i][1], 0, 1}, {}, {}, {}, {}, {}};
    }
    ASSERT_EQ(vertices->Unlock(), D3D_OK);

    // Indices 0..2 first (the lower-left half), then the other half.
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    Ref<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(m_device->CreateIndexBuffer(sizeof(order), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, order, sizeof(order));
    ASSERT_EQ(indices->Unlock(), D3D_OK);

    m_device->SetVertexDeclaration(declaration.get());
    ASSERT_EQ(m_device->SetStreamSource(0, vertices.get(), 0, sizeof(MeshVertex)), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices.get()), D3D_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1), D3D_OK);
    EXPECT_PIXEL(ReadPixel(m_target.get(), 15, 0), 1, 1, 1, 1);    // upper-right half only
    EXPECT_PIXEL(ReadPixel(m_target.get(), 0, 15), 0, 0, 0, 0);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(CountLit(), 256);

    // Past the end: clamped to the buffer, or refused when nothing is left.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 5), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 1), D3DERR_INVALIDCALL);
    // A double lock, or locking past the end, is refused.
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(vertices->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(vertices->Lock(300, 100, &data, 0), D3DERR_INVALIDCALL);
}

TEST_F(DrawTest, UserMemoryDrawForgetsStreamZero) {
    Ref<IDirect3DVertexBuffer9> vertices;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, vertices.Out(), nullptr), D3D_OK);
    const uint16_t order[3] = {0, 1, 2};
    Ref<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(m_device->CreateIndexBuffer(sizeof(order), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out(), nullptr),
              D3D_OK);
    m_device->SetStreamSource(0, vertices.get(), 0, 12);
    m_device->SetIndices(indices.get());
    DrawFullQuad();
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
}

}  // namespace
