#pragma once
// A view the render manager draws each frame: an eye, a target and an up
// vector, a perspective (or orthographic) projection and a viewport in
// back-buffer pixels, with the environment settings the passes read.

#include <string>

#include "records/color.h"
#include "frustum.h"
#include "vector3.h"
#include "vector4.h"

namespace KelvoGFX {

// A rectangle in back-buffer pixels.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// Spaces of GetFrustum and Camera::GetTransform.
enum CameraSpace { SPACE_WORLD = 0, SPACE_VIEW = 1, SPACE_CLIP = 2 };

class iCamera {
public:
    virtual ~iCamera() = default;
    // normalize(target - position), w 0.
    virtual KMAT::Vector4 GetDirection() = 0;
    // direction x up, not normalized.
    virtual KMAT::Vector3 GetRight() = 0;
    // up normalized in x, y, z; w kept.
    virtual KMAT::Vector4 GetUp() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
    virtual int GetViewportWidth() = 0;
    virtual int GetViewportHeight() = 0;
    virtual Viewport GetViewport() = 0;
    // Ignored when the width or height is 0.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual KMAT::Frustum GetFrustum(int space) = 0;
    virtual float GetNearPlane() = 0;
    virtual float GetFarPlane() = 0;
    virtual void SetFieldOfView(float radians) = 0;
    virtual float GetFieldOfView() = 0;
    virtual void SetAmbientColor(const Color& colour) = 0;
    virtual Color GetAmbientColor() = 0;
    virtual void SetFogColor(const Color& colour) = 0;
    virtual Color GetFogColor() = 0;
    // Clamped to 0..1.
    virtual void SetFogDensity(float density) = 0;
    virtual float GetFogDensity() = 0;
    virtual void SetFogFallOff(float fallOff) = 0;
    virtual float GetFogFallOff() = 0;
    virtual void SetEdgeDetection(const Color& colour, float width) = 0;
    virtual void GetEdgeDetection(Color* colour, float* width) = 0;
    virtual void SetChromaticAberration(const float red[2], const float green[2], const float blue[2]) = 0;
    virtual void GetChromaticAberration(float red[2], float green[2], float blue[2]) = 0;
    virtual void SetColor(const Color& colour) = 0;
    virtual void GetColor(Color* colour) = 0;
    virtual void SetReflectionsEnabled(bool enabled) = 0;
    virtual void GetReflectionsEnabled(bool* enabled) = 0;
    // Index 0 or 1; others are ignored (and read as an empty name).
    virtual void SetColorMap(int index, const std::string& textureName) = 0;
    virtual std::string GetColorMap(int index) = 0;
    virtual void SetColorMapBlend(float blend) = 0;
    virtual float GetColorMapBlend() = 0;
    virtual void SetSkyboxMask(int mask) = 0;
    virtual int GetSkyboxMask() = 0;
};

}  // namespace KelvoGFX
