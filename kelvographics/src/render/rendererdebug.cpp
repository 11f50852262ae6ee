// The debug primitives: lines and triangles transformed on the processor and
// drawn from memory in one colour, over the colour target.
#include <cmath>

#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "render/renderer.h"
#include "render/renderstate.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

namespace {

// The values index the primitive type table in DrawDebugVertices and bound its range check, so a
// new kind needs the next value, a table entry and its own rule for the point count.
enum PrimitiveKind { TRIANGLE_LIST = 0, LINE_STRIP = 1, LINE_LIST = 2 };

// A circle stores its start twice: 25 points make 24 segments of 15 degrees, and the last point
// falls back on the first.
constexpr int kCirclePoints = 25;
constexpr float kPi = 3.14159265358979f;

// The unit box's outline as one line strip.
const float kBoxStrip[16][3] = {
    {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},
    {0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},
    {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
};

// The frustum's corners as four closed strips of five.
const int kFrustumStrips[4][5] = {{4, 5, 6, 7, 4}, {0, 1, 2, 3, 0}, {0, 1, 5, 4, 0}, {3, 2, 6, 7, 3}};

// Sets just the position, which is the one member DrawDebugVertices reads from a vertex.
ModelVertex Point(float x, float y, float z) {
    ModelVertex vertex;
    vertex.position = KMAT::Vector3(x, y, z);
    return vertex;
}

}  // namespace

// An entity that shares no layer bit with the camera is passed over. The rest go back to the scene
// manager together with this renderer and the camera to draw with.
GRESULT Renderer::RenderDebugGeometry(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderDebugGeometry(const class KelvoGFX::Camera &)");
    // The debug state is applied by each primitive; the device's cache keeps
    // holding what was applied last.
    SceneManager* scene = m_device->GetSceneManager();
    for (const DebugSceneEntity& entity : scene->GetDebugEntities()) {
        if ((entity.GetLayerMask() & camera.GetLayerMask()) != 0) {
            scene->DrawDebugEntry(entity, this, camera);
        }
    }
    return GR_OK;
}

// Takes the points to world space on the processor and leaves the step to clip space to the vertex
// shader. The box, sphere and frustum all end here, so the scratch buffer and the vertex
// declaration are shared between them.
GRESULT Renderer::DrawDebugVertices(Camera& camera, const KMAT::Matrix4& transform, const Color& colour,
                                    const ModelVertex* vertices, int count, int kind) {
    // The count is checked before the pointer: 7 points as a triangle list are an invalid argument
    // even when the pointer is null.
    if (count < 0 || (kind == TRIANGLE_LIST && count % 3 != 0) || (kind == LINE_LIST && count % 2 != 0) ||
        kind < TRIANGLE_LIST || kind > LINE_LIST) {
        return GR_INVALID_ARGUMENT;
    }
    // Six points make 2 triangles or 3 separate lines, and 16 points in a strip make 15 lines. An
    // empty strip gives -1, which is why the test below is for zero or less.
    const int primitives = kind == TRIANGLE_LIST ? count / 3 : (kind == LINE_STRIP ? count - 1 : count / 2);
    if (vertices == nullptr || primitives <= 0) {
        return GR_OK;  // nothing to draw
    }
    // The buffer grows and does not shrink. A sphere's 50 points need 150 floats, and a box of 16
    // points drawn afterwards reuses them. The old contents need no copy, since the loop below
    // rewrites every point that is drawn.
    if (m_debugVertexCapacity < count) {
        delete[] m_debugVertices;
        m_debugVertices = new float[static_cast<size_t>(count) * 3];
        m_debugVertexCapacity = count;
    }
    for (int i = 0; i < count; ++i) {
        const KMAT::Vector3 p = transform.TransformPoint(vertices[i].position);
        m_debugVertices[i * 3] = p.x;
        m_debugVertices[i * 3 + 1] = p.y;
        m_debugVertices[i * 3 + 2] = p.z;
    }

    ResourceManager* resources = m_device->GetResourceManager();
    RenderState state;
    // Triangle lists show as their edges; line primitives look the same either way.
    state.wireframe = true;
    state.renderTargets[0] = m_colorTarget;
    state.vertexShader = resources->GetVertexShader("Shaders\\Default.vsh").Get();
    state.pixelShader = resources->GetPixelShader("Shaders\\Fill.psh").Get();
    if (state.Apply(m_device, true) != GR_OK) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    // The vertices already carry the caller's transform, so the shader gets the camera's matrix
    // alone. Passing the object transform here too would apply it twice.
    KMAT::Matrix4 worldToClip;
    camera.GetTransform(SPACE_WORLD, SPACE_CLIP, &worldToClip);
    const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    d3d->SetVertexShaderConstantF(0, worldToClip.data, 4);
    d3d->SetPixelShaderConstantF(0, rgba, 1);
    // Made on first use and kept for later calls. After a failure the pointer is null again, so
    // the next call makes another attempt.
    if (m_debugDeclaration == nullptr) {
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            D3DDECL_END(),
        };
        if (FAILED(d3d->CreateVertexDeclaration(elements, &m_debugDeclaration))) {
            m_debugDeclaration = nullptr;
            return GR_DIRECT3D_FAILED;
        }
    }
    d3d->SetVertexDeclaration(m_debugDeclaration);
    const D3DPRIMITIVETYPE types[3] = {D3DPT_TRIANGLELIST, D3DPT_LINESTRIP, D3DPT_LINELIST};
    // The stride of 12 bytes is the three floats of one position and must match the declaration
    // above. The draw has taken its data from the buffer when it returns, so the next primitive
    // may overwrite it.
    if (FAILED(d3d->DrawPrimitiveUP(types[kind], static_cast<UINT>(primitives), m_debugVertices, 12))) {
        return GR_DIRECT3D_FAILED;
    }
    return GR_OK;
}

// The strip's 15 segments cover the twelve edges of the box and run back over three of them, which
// lets one draw call do the work. The box is one unit wide, so the transform's scale is its full
// size.
GRESULT Renderer::DrawDebugBox(Camera& camera, const KMAT::Matrix4& transform, const Color& colour) {
    ModelVertex points[16];
    for (int i = 0; i < 16; ++i) {
        points[i] = Point(kBoxStrip[i][0], kBoxStrip[i][1], kBoxStrip[i][2]);
    }
    return DrawDebugVertices(camera, transform, colour, points, 16, LINE_STRIP);
}

// Three circles of radius 1 about the origin, one in each axis plane. The transform's scale is
// therefore the radius, not the width as it is for the box.
GRESULT Renderer::DrawDebugSphere(Camera& camera, const KMAT::Matrix4& transform, const Color& colour) {
    ModelVertex first[kCirclePoints * 2];
    ModelVertex third[kCirclePoints];
    for (int i = 0; i < kCirclePoints; ++i) {
        const float a = static_cast<float>(i) / 24.0f * 2.0f * kPi;
        // The quarter turn makes this circle end at (0, 1, 0), where the next one begins. Both fit
        // in one strip of 50 points, with no visible line between them.
        first[i] = Point(std::cos(a + kPi / 2.0f), std::sin(a + kPi / 2.0f), 0.0f);
        first[kCirclePoints + i] = Point(0.0f, std::cos(a), std::sin(a));
        third[i] = Point(std::cos(a), 0.0f, std::sin(a));
    }
    // The third circle starts at (1, 0, 0), away from the end of the second, so it needs a strip
    // of its own. It is not tried when this one fails.
    GRESULT result = DrawDebugVertices(camera, transform, colour, first, kCirclePoints * 2, LINE_STRIP);
    if (result != GR_OK) {
        ReportFailure(result);
        return result;
    }
    return DrawDebugVertices(camera, transform, colour, third, kCirclePoints, LINE_STRIP);
}

// The four strips cover all twelve edges and draw four of them twice. This relies on corners 0 to
// 3 going round one end, 4 to 7 round the other, and corner i being joined to corner i + 4.
GRESULT Renderer::DrawDebugFrustum(Camera& camera, const KMAT::Frustum& frustum, const Color& colour) {
    GRESULT result = GR_OK;
    for (const auto& strip : kFrustumStrips) {
        ModelVertex points[5];
        for (int i = 0; i < 5; ++i) {
            const KMAT::Vector3& corner = frustum.corners[strip[i]];
            points[i] = Point(corner.x, corner.y, corner.z);
        }
        // The corners are used as world positions, hence the identity. A failed strip does not
        // stop the others, and the last failure is what the caller gets.
        GRESULT drawn = DrawDebugVertices(camera, KMAT::Matrix4::Identity(), colour, points, 5, LINE_STRIP);
        if (drawn != GR_OK) {
            result = drawn;
        }
    }
    return result;
}

}  // namespace KelvoGFX
