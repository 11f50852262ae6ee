/*
 * Holds the settings of a view and derives from them the matrices between world (0), view (1) and
 * clip (2) space, as well as the frustum. UpdateTransformCache builds all the conversions at once,
 * and GetTransform serves them while the cache is valid or computes a single one on demand.
 * StorePreviousTransforms keeps a second set for callers that need the earlier matrices. The
 * camera also holds a shared render target sized to its viewport, with m_targetMade pairing each
 * acquisition with one release.
 */
#include "scene/camera.h"

#include <cmath>

#include "device/dxdevice.h"
#include "render/rendermanager.h"
#include "resources/rendertarget.h"

namespace KelvoGFX {

namespace {

// Compared with squared lengths, so vectors shorter than 0.001 count as zero.
constexpr float kDegenerate = 1e-6f;

}  // namespace

Camera::Camera(DXDevice* device, float fieldOfView, const Viewport& viewport)
    : m_device(device), m_fieldOfView(fieldOfView), m_viewport(viewport) {
    AcquireRenderTarget();
}

// The copy acquires its own share of a render target instead of taking over the other camera's,
// because each destructor gives one back. Position, target and up start at zero, so a view matrix
// cannot be computed until they are set, though the cached matrices are carried over.
Camera::Camera(const Camera& other)
    : iCamera(other),
      m_position(0.0f, 0.0f, 0.0f),
      m_target(0.0f, 0.0f, 0.0f),
      m_up(0.0f, 0.0f, 0.0f, 0.0f),
      m_cacheValid(other.m_cacheValid),
      m_viewRotationInverse(other.m_viewRotationInverse),
      m_device(other.m_device),
      m_fieldOfView(other.m_fieldOfView),
      m_enabled(other.m_enabled),
      m_viewport(other.m_viewport),
      m_fogDensity(other.m_fogDensity),
      m_fogFallOff(other.m_fogFallOff),
      m_fogColor(other.m_fogColor),
      m_ambientColor(other.m_ambientColor),
      m_edgeColor(other.m_edgeColor),
      m_edgeWidth(other.m_edgeWidth),
      m_color(other.m_color),
      m_nearPlane(other.m_nearPlane),
      m_farPlaneLimit(other.m_farPlaneLimit),
      m_orthographic(other.m_orthographic),
      m_orthographicWidth(other.m_orthographicWidth),
      m_orthographicHeight(other.m_orthographicHeight),
      m_reflectionsEnabled(other.m_reflectionsEnabled),
      m_colorMapBlend(other.m_colorMapBlend),
      m_skyboxMask(other.m_skyboxMask) {
    for (int i = 0; i < 9; ++i) {
        m_transforms[i] = other.m_transforms[i];
        m_previousTransforms[i] = other.m_previousTransforms[i];
    }
    for (int i = 0; i < 3; ++i) {
        m_aberration[i][0] = other.m_aberration[i][0];
        m_aberration[i][1] = other.m_aberration[i][1];
    }
    m_colorMaps[0] = other.m_colorMaps[0];
    m_colorMaps[1] = other.m_colorMaps[1];
    AcquireRenderTarget();
}

Camera::~Camera() {
    ReleaseRenderTarget();
}

void Camera::AcquireRenderTarget() {
    if (m_targetMade || m_device == nullptr || m_viewport.width <= 0 || m_viewport.height <= 0) {
        return;
    }
    RenderManager* manager = m_device->GetRenderManager();
    if (manager == nullptr || !manager->IsInitialized()) {
        return;
    }
    m_renderTarget = manager->AcquireSharedTarget(static_cast<unsigned>(m_viewport.width),
                                                  static_cast<unsigned>(m_viewport.height));
    // Remembers the size the target was made for, so that UpdateRenderTarget can notice a later
    // viewport change.
    m_renderTargetViewport = m_viewport;
    m_targetMade = true;
}

void Camera::ReleaseRenderTarget() {
    if (m_targetMade && m_device != nullptr && m_device->GetRenderManager() != nullptr) {
        m_device->GetRenderManager()->ReleaseSharedTarget(m_renderTarget);
    }
    m_renderTarget = KUTL::KelvoPointer<RenderTarget>();
    m_targetMade = false;
}

// SetViewport only stores the new size; this call makes the target follow it. It also retries when
// an earlier attempt found no initialized manager.
void Camera::UpdateRenderTarget() {
    if (m_targetMade && m_viewport == m_renderTargetViewport) {
        return;
    }
    ReleaseRenderTarget();
    AcquireRenderTarget();
}

KMAT::Vector4 Camera::GetDirection() {
    KMAT::Vector3 direction = m_target - m_position;
    direction.Normalize();
    return KMAT::Vector4(direction, 0.0f);
}

// Direction cross up: looking along (0, 0, -1) with up (0, 1, 0) gives (1, 0, 0). The length is
// that of up times the sine of the angle between the two, so it is 1 only for a unit up at right
// angles to the view.
KMAT::Vector3 Camera::GetRight() {
    return GetDirection().XYZ().Cross(m_up.XYZ());
}

KMAT::Vector4 Camera::GetUp() {
    KMAT::Vector3 up = m_up.XYZ();
    up.Normalize();
    return KMAT::Vector4(up, m_up.w);
}

void Camera::SetViewport(const Viewport& viewport) {
    // A zero height would divide by zero in the aspect ratio, and a zero width would make the
    // scale infinite, so the old viewport stays.
    if (viewport.width == 0 || viewport.height == 0) {
        return;
    }
    m_viewport = viewport;
}

// Fog draws the far plane in towards the near plane. With near 1, limit 101 and density 0.25 the
// result is about 100 * 0.75 + 1 = 76; density 0 gives the full limit.
float Camera::GetFarPlane() {
    float nearPlane = m_nearPlane + 1e-6f;
    return (m_farPlaneLimit - nearPlane) * (1.0f - m_fogDensity) + nearPlane;
}

void Camera::SetFogDensity(float density) {
    m_fogDensity = density < 0.0f ? 0.0f : (density > 1.0f ? 1.0f : density);
}

void Camera::SetEdgeDetection(const Color& colour, float width) {
    m_edgeColor = colour;
    m_edgeWidth = width;
}

void Camera::GetEdgeDetection(Color* colour, float* width) {
    if (colour != nullptr) *colour = m_edgeColor;
    if (width != nullptr) *width = m_edgeWidth;
}

void Camera::SetChromaticAberration(const float red[2], const float green[2], const float blue[2]) {
    const float* offsets[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        m_aberration[i][0] = offsets[i][0];
        m_aberration[i][1] = offsets[i][1];
    }
}

void Camera::GetChromaticAberration(float red[2], float green[2], float blue[2]) {
    float* outputs[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        if (outputs[i] != nullptr) {
            outputs[i][0] = m_aberration[i][0];
            outputs[i][1] = m_aberration[i][1];
        }
    }
}

void Camera::GetColor(Color* colour) {
    if (colour != nullptr) *colour = m_color;
}

void Camera::GetReflectionsEnabled(bool* enabled) {
    if (enabled != nullptr) *enabled = m_reflectionsEnabled;
}

void Camera::SetColorMap(int index, const std::string& textureName) {
    if (index == 0 || index == 1) {
        m_colorMaps[index] = textureName;
    }
}

std::string Camera::GetColorMap(int index) {
    if (index == 0 || index == 1) {
        return m_colorMaps[index];
    }
    return std::string();
}

// Side planes come from sums and differences of the rows of the matrix to clip space. They are
// negative inside: for clip x 0.5 and w 1, the first two give -1.5 and -0.5. Corners are the
// clip-space box taken back through the inverse matrix, the face at depth 0 first.
KMAT::Frustum Camera::GetFrustum(int space) {
    KMAT::Frustum frustum;
    KMAT::Matrix4 toClip;
    KMAT::Matrix4 fromClip;
    GetTransform(space, SPACE_CLIP, &toClip);
    GetTransform(SPACE_CLIP, space, &fromClip);
    auto row = [&toClip](int r) {
        return KMAT::Vector4(toClip(r, 0), toClip(r, 1), toClip(r, 2), toClip(r, 3));
    };
    const KMAT::Vector4 planes[6] = {-(row(0) + row(3)), row(0) - row(3), -(row(1) + row(3)),
                                     row(1) - row(3),    -(row(2) + row(3)), row(2) - row(3)};
    for (int i = 0; i < 6; ++i) {
        frustum.planes[i] = KMAT::Plane(planes[i].x, planes[i].y, planes[i].z, planes[i].w);
    }
    const float corners[8][3] = {{1, 1, 0},  {-1, 1, 0},  {-1, -1, 0}, {1, -1, 0},
                                 {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1}};
    for (int i = 0; i < 8; ++i) {
        KMAT::Vector4 point = fromClip * KMAT::Vector4(corners[i][0], corners[i][1], corners[i][2], 1.0f);
        // The inverse of a perspective matrix yields homogeneous points, so w must be divided out.
        frustum.corners[i] = KMAT::Vector3(point.x / point.w, point.y / point.w, point.z / point.w);
    }
    return frustum;
}

// Matrices are indexed as from * 3 + to, so view to world is entry 3. A request for the previous
// set is answered before the cache is consulted, whatever its state. On false, *out is not
// written.
bool Camera::GetTransform(int from, int to, KMAT::Matrix4* out, bool previous) {
    if (out == nullptr || from < 0 || to < 0 || from > 2 || to > 2) {
        return false;
    }
    if (from == to) {
        *out = KMAT::Matrix4::Identity();
        return true;
    }
    if (previous) {
        *out = m_previousTransforms[from * 3 + to];
        return true;
    }
    if (m_cacheValid) {
        *out = m_transforms[from * 3 + to];
        return true;
    }
    return MakeTransform(from, to, out);
}

bool Camera::MakeWorldToView(KMAT::Matrix4* out) {
    if ((m_position - m_target).LengthSquared() < kDegenerate) {
        return false;
    }
    // The z axis points from the target back to the camera, so the view looks along negative z.
    // From (0, 0, 5) towards the origin with y up, the origin lands at view z -5.
    KMAT::Vector3 z = m_position - m_target;
    z.Normalize();
    KMAT::Vector3 x = m_up.XYZ().Cross(z);
    // Up is zero or nearly parallel to the view line, so no sideways axis can be found.
    if (x.LengthSquared() < kDegenerate) {
        return false;
    }
    x.Normalize();
    // Already unit length, since z and x are perpendicular unit vectors.
    KMAT::Vector3 y = z.Cross(x);
    *out = KMAT::Matrix4(x.x, x.y, x.z, -x.Dot(m_position), y.x, y.y, y.z, -y.Dot(m_position), z.x, z.y, z.z,
                         -z.Dot(m_position), 0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

void Camera::MakeViewToClip(KMAT::Matrix4* out) {
    KMAT::Matrix4 m(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (m_orthographic) {
        m(0, 0) = 1.0f / m_orthographicWidth;
        m(1, 1) = -1.0f / m_orthographicHeight;
        // Depth here ignores the near and far planes: view z 0 maps to 0 and -1000 maps to 1.
        m(2, 2) = -0.001f;
        m(3, 3) = 1.0f;
    } else {
        float n = m_nearPlane;
        float f = GetFarPlane();
        // The field of view is vertical and in radians. At 90 degrees the scale is 1, and a 1600
        // by 800 viewport halves it for x.
        float scale = 1.0f / std::tan(m_fieldOfView / 2.0f);
        m(0, 0) = scale / (static_cast<float>(m_viewport.width) / static_cast<float>(m_viewport.height));
        m(1, 1) = scale;
        // Maps the near plane to depth 0 and the far plane to 1 after division by w. With n 1 and
        // f 3 both terms are -1.5: view z -3 gives 4.5 - 1.5 = 3, and w is 3.
        m(2, 2) = f / (n - f);
        m(2, 3) = n * f / (n - f);
        m(3, 2) = -1.0f;
    }
    *out = m;
}

// Always computes from the current settings, without reading the cache. Equal spaces fall to the
// default case and return false, so callers deal with them beforehand.
bool Camera::MakeTransform(int from, int to, KMAT::Matrix4* out) {
    KMAT::Matrix4 worldToView;
    KMAT::Matrix4 viewToClip;
    MakeViewToClip(&viewToClip);
    bool haveView = MakeWorldToView(&worldToView);
    KMAT::Matrix4 result;
    switch (from * 3 + to) {
        case 1:  // world to view
            if (!haveView) return false;
            result = worldToView;
            break;
        case 2:  // world to clip
            if (!haveView) return false;
            // Vectors are columns, so the right-hand matrix applies first.
            result = viewToClip * worldToView;
            break;
        case 3:  // view to world
            if (!haveView || !result.SetInverse(worldToView)) return false;
            break;
        case 5:  // view to clip
            result = viewToClip;
            break;
        case 6:  // clip to world
            if (!haveView || !result.SetInverse(viewToClip * worldToView)) return false;
            break;
        case 7:  // clip to view
            if (!result.SetInverse(viewToClip)) return false;
            break;
        default:
            return false;
    }
    *out = result;
    return true;
}

// Rebuilds every entry even when valid is false; GetTransform then goes on computing from live
// settings. Later changes to the viewport or fog density reach cached results only through another
// call.
void Camera::UpdateTransformCache(bool valid) {
    m_cacheValid = false;
    for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
            KMAT::Matrix4 m;
            if (from != to) {
                MakeTransform(from, to, &m);
            }
            m_transforms[from * 3 + to] = m;
        }
    }
    // World to view without its translation, so the inverse turns view directions into world
    // directions regardless of the camera's position.
    KMAT::Matrix4 rotation = m_transforms[1];
    rotation(0, 3) = 0.0f;
    rotation(1, 3) = 0.0f;
    rotation(2, 3) = 0.0f;
    m_viewRotationInverse.SetInverse(rotation);
    m_cacheValid = valid;
}

// Call before UpdateTransformCache; afterwards both sets would hold the same matrices.
void Camera::StorePreviousTransforms() {
    for (int i = 0; i < 9; ++i) {
        m_previousTransforms[i] = m_transforms[i];
    }
}

// Swaps only when both sides hold a target. ReleaseRenderTarget later hands back whichever one the
// camera holds by then.
void Camera::ExchangeRenderTarget(KUTL::KelvoPointer<RenderTarget>* target) {
    if (target == nullptr || m_renderTarget.Get() == nullptr || target->Get() == nullptr) {
        return;
    }
    KUTL::KelvoPointer<RenderTarget> held = m_renderTarget;
    m_renderTarget = *target;
    *target = held;
}

}  // namespace KelvoGFX
