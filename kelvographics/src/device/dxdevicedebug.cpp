// The device's debug drawing: the line pen and the shapes, queued in the
// scene manager for one frame.

#include "device/dxdevice.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

namespace {

// Sets the position only, w included; the colour is given once for a whole batch and not per
// vertex.
ModelVertex VertexAt(const KMAT::Vector4& point) {
    ModelVertex vertex;
    vertex.position = KMAT::Vector3(point.x, point.y, point.z, point.w);
    return vertex;
}

}  // namespace

// Hands the collected lines over as one batch with one colour and one layer mask. Without a scene
// manager the vertices stay in the buffer.
void DXDevice::FlushDebugLines() {
    if (m_debugLines.empty() || m_sceneManager == nullptr) {
        return;
    }
    m_sceneManager->AddDebugPrimitive(m_debugLines.data(), static_cast<int>(m_debugLines.size()),
                                      DebugSceneEntity::LINES, KMAT::Matrix4::Identity(), m_debugColor,
                                      static_cast<unsigned>(m_debugLayer));
    m_debugLines.clear();
}

// A batch has a single colour, so lines already collected are flushed with the old one before it
// changes. Setting the same colour again keeps the batch whole.
void DXDevice::SetDebugColor(const Color& colour) {
    const bool same = colour.r == m_debugColor.r && colour.g == m_debugColor.g && colour.b == m_debugColor.b &&
                      colour.a == m_debugColor.a;
    if (!same) {
        FlushDebugLines();
    }
    m_debugColor = colour;
}

// Leaves the pen's w as it was; the overload with a vector replaces it.
void DXDevice::MoveTo(float x, float y, float z) {
    m_pen.x = x;
    m_pen.y = y;
    m_pen.z = z;
}

void DXDevice::MoveTo(const KMAT::Vector4& point) {
    m_pen = point;
}

void DXDevice::LineTo(float x, float y, float z, int layerMask) {
    LineTo(KMAT::Vector4(x, y, z, m_pen.w), layerMask);
}

// Each call adds two vertices and moves the pen to the end point: from 0, 0, 0, lines to 1, 0, 0
// and 1, 1, 0 store four vertices. On a lost device neither happens, so the buffer cannot grow
// while no frame is drawn.
void DXDevice::LineTo(const KMAT::Vector4& point, int layerMask) {
    if (m_lost) {
        return;
    }
    // Must come before the new mask is stored, because the flush uses m_debugLayer for the old
    // lines.
    if (layerMask != m_debugLayer && !m_debugLines.empty()) {
        FlushDebugLines();
    }
    m_debugLayer = layerMask;
    m_debugLines.push_back(VertexAt(m_pen));
    m_debugLines.push_back(VertexAt(point));
    m_pen = point;
}

// Null vertices are refused even when the count is 0.
GRESULT DXDevice::DrawTriangles(const KMAT::Matrix4& transform, const Color& colour, const ModelVertex* vertices,
                                int count, int layerMask) {
    if (vertices == nullptr) {
        return GR_INVALID_ARGUMENT;
    }
    if (count == 0) {
        return GR_OK;
    }
    if (m_sceneManager == nullptr) {
        return GR_FAILED;
    }
    return m_sceneManager->AddDebugPrimitive(vertices, count, DebugSceneEntity::TRIANGLES, transform, colour,
                                             static_cast<unsigned>(layerMask));
}

// Takes ownership of the frustum, so it must come from new; it is deleted here when there is no
// scene manager to queue the shape in.
void DXDevice::QueueShape(int kind, const KMAT::Matrix4& transform, const Color& colour, int layerMask,
                          KMAT::Frustum* frustum) {
    if (m_sceneManager == nullptr) {
        delete frustum;
        return;
    }
    DebugSceneEntity entity;
    entity.m_kind = kind;
    entity.m_transform = transform;
    entity.m_color = colour;
    if (frustum != nullptr) {
        entity.m_frustum = KUTL::KelvoPointer<KMAT::Frustum>(frustum);
    }
    entity.SetLayerMask(layerMask);
    m_sceneManager->QueueDebugEntity(entity);
}

void DXDevice::DrawSphere(const KMAT::Matrix4& transform, const Color& colour, int layerMask) {
    QueueShape(DebugSceneEntity::SPHERE, transform, colour, layerMask);
}

void DXDevice::DrawSphere(const KMAT::Sphere& sphere, const Color& colour, int layerMask) {
    // The scale applies first, then the move. With centre 5, 0, 0 and radius 2, the point 1, 0, 0
    // lands at 7, 0, 0; the other order would scale the centre too.
    const KMAT::Matrix4 transform =
        KMAT::Matrix4::Translation(sphere.center.x, sphere.center.y, sphere.center.z) *
        KMAT::Matrix4::Scale(sphere.radius, sphere.radius, sphere.radius);
    QueueShape(DebugSceneEntity::SPHERE, transform, colour, layerMask);
}

void DXDevice::DrawBox(const KMAT::Matrix4& transform, const Color& colour, int layerMask) {
    QueueShape(DebugSceneEntity::BOX, transform, colour, layerMask);
}

void DXDevice::DrawBox(const KMAT::OrientedBox& box, const Color& colour, int layerMask) {
    QueueShape(DebugSceneEntity::BOX, box.transform * KMAT::Matrix4::Scale(box.size.x, box.size.y, box.size.z),
               colour, layerMask);
}

void DXDevice::DrawFrustum(const KMAT::Frustum& frustum, const Color& colour, int layerMask) {
    // Copied to the heap because QueueShape keeps the frustum beyond this call.
    QueueShape(DebugSceneEntity::FRUSTUM, KMAT::Matrix4::Identity(), colour, layerMask, new KMAT::Frustum(frustum));
}

}  // namespace KelvoGFX
