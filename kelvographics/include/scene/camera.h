#pragma once
// The library's camera. Z is up and the camera looks down its view space's
// negative z axis. Transforms between the world (0), view (1) and clip (2)
// spaces are computed afresh unless the cache is valid (during a frame).
// A camera draws into a render target of its viewport's size from the render
// manager's shared pool, taken while the render manager is initialized.

#include "kelvopointer.h"
#include "matrix4.h"
#include "scene/icamera.h"

namespace KelvoGFX {

class DXDevice;
class RenderTarget;

class Camera : public iCamera {
public:
    // Takes a target of the viewport's size when both sides are non-zero.
    Camera(DXDevice* device, float fieldOfView, const Viewport& viewport);
    // Copies the settings and the transform block; position, target and up
    // start at zero, the layer mask at -1, and the copy takes its own target.
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    // Gives the target back.
    ~Camera() override;

    KMAT::Vector4 GetDirection() override;
    KMAT::Vector3 GetRight() override;
    KMAT::Vector4 GetUp() override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() override { return m_enabled; }
    int GetViewportWidth() override { return m_viewport.width; }
    int GetViewportHeight() override { return m_viewport.height; }
    Viewport GetViewport() override { return m_viewport; }
    void SetViewport(const Viewport& viewport) override;
    KMAT::Frustum GetFrustum(int space) override;
    float GetNearPlane() override { return m_nearPlane; }
    float GetFarPlane() override;
    void SetFieldOfView(float radians) override { m_fieldOfView = radians; }
    float GetFieldOfView() override { return m_fieldOfView; }
    void SetAmbientColor(const Color& colour) override { m_ambientColor = colour; }
    Color GetAmbientColor() override { return m_ambientColor; }
    void SetFogColor(const Color& colour) override { m_fogColor = colour; }
    Color GetFogColor() override { return m_fogColor; }
    void SetFogDensity(float density) override;
    float GetFogDensity() override { return m_fogDensity; }
    void SetFogFallOff(float fallOff) override { m_fogFallOff = fallOff; }
    float GetFogFallOff() override { return m_fogFallOff; }
    void SetEdgeDetection(const Color& colour, float width) override;
    void GetEdgeDetection(Color* colour, float* width) override;
    void SetChromaticAberration(const float red[2], const float green[2], const float blue[2]) override;
    void GetChromaticAberration(float red[2], float green[2], float blue[2]) override;
    void SetColor(const Color& colour) override { m_color = colour; }
    void GetColor(Color* colour) override;
    void SetReflectionsEnabled(bool enabled) override { m_reflectionsEnabled = enabled; }
    void GetReflectionsEnabled(bool* enabled) override;
    void SetColorMap(int index, const std::string& textureName) override;
    std::string GetColorMap(int index) override;
    void SetColorMapBlend(float blend) override { m_colorMapBlend = blend; }
    float GetColorMapBlend() override { return m_colorMapBlend; }
    void SetSkyboxMask(int mask) override { m_skyboxMask = mask; }
    int GetSkyboxMask() override { return m_skyboxMask; }

    // The matrix from one space to another; equal spaces give the identity.
    // False (output untouched) for a space above 2 or a degenerate look-at.
    bool GetTransform(int from, int to, KMAT::Matrix4* out, bool previous = false);
    // Computes every transform into the cache and marks it valid or not.
    void UpdateTransformCache(bool valid);
    void StorePreviousTransforms();

    // After a viewport change (or without a target): the old target goes
    // back to the pool and one of the new size is taken.
    void UpdateRenderTarget();
    // A target of the viewport's size from the pool, unless the camera holds
    // one, a side is 0 or the render manager is not initialized.
    void AcquireRenderTarget();
    // The target back to the pool; the camera then has none.
    void ReleaseRenderTarget();
    bool IsTargetMade() const { return m_targetMade; }
    const KUTL::KelvoPointer<RenderTarget>& GetRenderTarget() const { return m_renderTarget; }
    // Exchanges the camera's own target with *target (the renderer's
    // G-buffer target 2 of the frame just drawn); nothing when the camera
    // holds none.
    void ExchangeRenderTarget(KUTL::KelvoPointer<RenderTarget>* target);
    Viewport GetRenderTargetViewport() const { return m_renderTargetViewport; }

    DXDevice* GetDevice() const { return m_device; }
    void SetLayerMask(int mask) { m_layerMask = mask; }
    int GetLayerMask() const { return m_layerMask; }
    void SetNearPlane(float nearPlane) { m_nearPlane = nearPlane; }
    void SetFarPlaneLimit(float limit) { m_farPlaneLimit = limit; }
    float GetFarPlaneLimit() const { return m_farPlaneLimit; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographicSize(float width, float height) {
        m_orthographicWidth = width;
        m_orthographicHeight = height;
    }

    KMAT::Vector3 m_position = KMAT::Vector3(0.0f, 0.0f, 3.0f);
    KMAT::Vector3 m_target = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    KMAT::Vector4 m_up = KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f);

private:
    bool MakeTransform(int from, int to, KMAT::Matrix4* out);
    bool MakeWorldToView(KMAT::Matrix4* out);
    void MakeViewToClip(KMAT::Matrix4* out);

    int m_layerMask = -1;
    KUTL::KelvoPointer<RenderTarget> m_renderTarget;
    bool m_targetMade = false;
    bool m_cacheValid = false;
    KMAT::Matrix4 m_transforms[9];
    KMAT::Matrix4 m_previousTransforms[9];
    KMAT::Matrix4 m_viewRotationInverse;

    DXDevice* m_device;
    float m_fieldOfView;
    bool m_enabled = true;
    Viewport m_viewport;
    Viewport m_renderTargetViewport;
    float m_fogDensity = 0.0f;
    float m_fogFallOff = 1.0f;
    Color m_fogColor = Color(0.75f, 0.96f, 0.95f, 1.0f);
    Color m_ambientColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    Color m_edgeColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    float m_edgeWidth = 0.0f;
    float m_aberration[3][2] = {{2.0f, 2.0f}, {0.0f, 0.0f}, {-2.0f, -2.0f}};
    Color m_color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    float m_nearPlane = 1.0f;
    float m_farPlaneLimit = 5000.0f;
    bool m_orthographic = false;
    float m_orthographicWidth = 1000.0f;
    float m_orthographicHeight = 1000.0f;
    bool m_reflectionsEnabled = true;
    std::string m_colorMaps[2];
    float m_colorMapBlend = 0.0f;
    int m_skyboxMask = -1;
};

}  // namespace KelvoGFX
