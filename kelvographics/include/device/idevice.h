/*
 * Abstract contract between the engine and the device implementation: callers build the scene
 * through the Create operations, draw it with RenderScene and show the result with Present.
 * Cameras, sprites, texts and fonts travel as KelvoPointers, while nodes, lights, decals and
 * particle systems are plain pointers that go back to the Destroy operation of their own type. A
 * reset is framed by the two signals, so code holding Direct3D objects of its own can let go of
 * them and rebuild them.
 */
#pragma once
// The engine's one entry into the graphics library. The device draws the
// frame, makes and destroys everything that is drawn, and keeps the render
// options. Pointers handed out are KelvoPointers of an interface, or plain
// pointers owned by the scene manager and given back through the matching
// Destroy operation.

#include <cstdint>
#include <string>

#include "records/color.h"
#include "d3d9/d3d9.h"
#include "window/displaymode.h"
#include "device/framestatistics.h"
#include "frustum.h"
#include "device/gresult.h"
#include "scene/icamera.h"
#include "resources/ifont.h"
#include "resources/iresource.h"
#include "scene/isprite.h"
#include "scene/itext.h"
#include "kelvopointer.h"
#include "kelvosignal.h"
#include "matrix4.h"
#include "records/modelvertex.h"
#include "orientedbox.h"
#include "plane.h"
#include "ray.h"
#include "sphere.h"
#include "vector3.h"
#include "vector4.h"

namespace KelvoGFX {

// Only pointers and references to these types appear below, so declarations are enough here; a
// caller that fills an Info struct must include the header that defines it.
class iNode;
class iDecal;
class iParticleSystem;
class SpotLight;
class PointLight;
class DirectionalLight;
class AnimationSet;
struct DecalInfo;
struct SpotLightInfo;
struct PointLightInfo;
struct DirectionalLightInfo;

class iDevice {
public:
    // The plain pointer comes in by value, so the caller's copy keeps its old address afterwards
    // and must not be used again.
    virtual void DestroyParticleSystem(iParticleSystem* system) = 0;
    virtual void DestroySpotLight(SpotLight* light) = 0;
    virtual void DestroyDirectionalLight(DirectionalLight* light) = 0;
    virtual void DestroyPointLight(PointLight* light) = 0;
    virtual void DestroyDecal(iDecal* decal) = 0;
    // Destroyed after the next successful present.
    virtual void ReleaseResource(KUTL::KelvoPointer<iResource> resource) = 0;
    virtual void DestroyText(KUTL::KelvoPointer<iText> text) = 0;
    virtual void DestroySprite(KUTL::KelvoPointer<iSprite> sprite) = 0;
    virtual void DestroyNode(iNode* node) = 0;
    // Destroyed at once: every pointer to the camera reads empty.
    virtual void DestroyCamera(KUTL::KelvoPointer<iCamera> camera) = 0;
    virtual ~iDevice() = default;

    virtual IDirect3DDevice9* GetD3DDevice() = 0;
    // A listener that lets go of its objects on OnDeviceLost may not hear OnDeviceReset for the
    // same attempt, because a failed reset raises only the first signal.
    virtual bool Reset(HWND window, bool fullscreen, const DisplayMode& size) = 0;
    virtual bool Reset(HWND window, bool fullscreen, int width, int height) = 0;
    // Success is 0 and failure is negative, so a plain if on the result is taken on failure, the
    // reverse of testing the bool from Reset.
    virtual GRESULT RenderScene(float dt) = 0;
    virtual GRESULT Present() = 0;
    // Cameras with viewports of the same size share one pooled renderer; a camera with an empty
    // viewport is skipped when the frame is drawn.
    virtual KUTL::KelvoPointer<iCamera> CreateCamera(const Viewport& viewport) = 0;
    virtual int ShowCursor(bool show) = 0;
    // Always false; warns when the model is missing or empty.
    virtual bool PreloadModel(const std::string& name) = 0;
    virtual iNode* CreateModelNode(const std::string& name) = 0;
    // triangleCounts has materialCount entries, counted in triangles and not indices: counts of 2
    // and 3 cover 5 triangles, which take 15 indices.
    virtual iNode* CreateMeshNode(const std::string& name, const int32_t* indices, int indexCount,
                                  const ModelVertex* vertices, int vertexCount, const std::string* textureNames,
                                  const int* triangleCounts, int materialCount) = 0;
    virtual iNode* CreateMeshNode(const std::string& name, const ModelVertex* vertices, int vertexCount,
                                  const int* triangleCounts, int materialCount) = 0;
    virtual AnimationSet* GetAnimSet(const std::string& name) = 0;
    virtual iParticleSystem* CreateParticleSystem(const char* effectFile) = 0;
    virtual bool GetDeviceFlagA() = 0;
    virtual void SetDeviceFlagA(bool flag) = 0;
    // An int and not a bool: the render manager starts this option at 2, so test it against zero.
    // With shadows off the lighting pass leaves out point and spot lights altogether, not just
    // their shadows.
    virtual void SetShadowsEnabled(int enabled) = 0;
    virtual void SetMotionBlurEnabled(int enabled) = 0;
    virtual int GetShadowsEnabled() = 0;
    virtual int GetMotionBlurEnabled() = 0;
    virtual FrameStatistics* GetFrameStatistics() = 0;
    virtual void SetDeviceFlagB(bool flag) = 0;
    virtual void SetPreviewMode(int mode) = 0;
    // Layer masks meet when their bitwise AND is not zero: 6 and 4 share a bit, 6 and 1 do not. A
    // mask of 0 meets nothing, and -1 meets any mask but 0.
    virtual void SetShadowLayerMask(int mask) = 0;
    virtual void SetSkyboxLayerMask(int mask) = 0;
    virtual void SetReflectionPosition(float x, float y, float z, float w) = 0;
    virtual void SetReflectionLayerMask(int mask) = 0;
    virtual void SetLevelsEnabled(bool enabled) = 0;
    virtual void SetOverlayLayerMask(int mask) = 0;
    virtual bool IsFullscreen() = 0;
    virtual int GetBackBufferWidth() = 0;
    virtual int GetBackBufferHeight() = 0;
    // Back-buffer size with the desktop's colour depth and refresh rate.
    virtual DisplayMode GetDisplayMode() = 0;
    virtual int GetWindowWidth() = 0;
    virtual int GetWindowHeight() = 0;
    // Window size with the desktop's colour depth and refresh rate.
    virtual DisplayMode GetWindowMode() = 0;
    virtual float GetAspectRatio() = 0;
    // Between the 1280 x 720 UI space and back-buffer pixels, in place; null
    // pointers are skipped.
    virtual void VirtualToScreen(int* x, int* y, int* width, int* height) = 0;
    // On a 1920 x 1080 back buffer, pixel 960 becomes 640. One pixel is two thirds of a unit
    // there, which an int cannot hold, so a trip there and back need not return the same value.
    virtual void ScreenToVirtual(int* x, int* y, int* width, int* height) = 0;
    virtual bool GetPickRay(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, KMAT::Ray* ray) = 0;
    // A line parallel to the plane has no single meeting point, so test the result before reading
    // the point.
    virtual bool PickPlane(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, const KMAT::Plane& plane,
                           KMAT::Vector3* point) = 0;
    virtual void WorldToVirtual(const KUTL::KelvoPointer<iCamera>& camera, const KMAT::Vector3& point, int* x,
                                int* y) = 0;
    virtual KUTL::KelvoPointer<iSprite> CreateSprite(const std::string& textureName) = 0;
    virtual KUTL::KelvoPointer<iText> CreateText(const std::string& fontName) = 0;
    virtual KUTL::KelvoPointer<iText> CreateText(KUTL::KelvoPointer<iFont> font) = 0;
    virtual KUTL::KelvoPointer<iFont> GetFont(const std::string& name) = 0;
    // LineTo has no colour parameter and takes its colour from here, so set this before drawing
    // lines; the shapes below are given their own.
    virtual void SetDebugColor(const Color& colour) = 0;
    virtual void MoveTo(float x, float y, float z) = 0;
    virtual void MoveTo(const KMAT::Vector4& point) = 0;
    virtual void LineTo(float x, float y, float z, int layerMask) = 0;
    virtual void LineTo(const KMAT::Vector4& point, int layerMask) = 0;
    virtual void DrawSphere(const KMAT::Matrix4& transform, const Color& colour, int layerMask) = 0;
    virtual void DrawSphere(const KMAT::Sphere& sphere, const Color& colour, int layerMask) = 0;
    virtual void DrawBox(const KMAT::Matrix4& transform, const Color& colour, int layerMask) = 0;
    virtual void DrawBox(const KMAT::OrientedBox& box, const Color& colour, int layerMask) = 0;
    // Three vertices make one triangle, so 6 draw two; the renderer refuses a triangle list of 7
    // with GR_INVALID_ARGUMENT.
    virtual GRESULT DrawTriangles(const KMAT::Matrix4& transform, const Color& colour, const ModelVertex* vertices,
                                  int count, int layerMask) = 0;
    virtual void DrawFrustum(const KMAT::Frustum& frustum, const Color& colour, int layerMask) = 0;
    virtual iDecal* CreateDecal(const DecalInfo& info) = 0;
    virtual SpotLight* CreateSpotLight(const SpotLightInfo& info) = 0;
    virtual PointLight* CreatePointLight(const PointLightInfo& info) = 0;
    virtual DirectionalLight* CreateDirectionalLight(const DirectionalLightInfo& info) = 0;
    virtual iParticleSystem* CreateParticleSystem() = 0;

    // Raised after a successful reset.
    KUTL::Signal<> OnDeviceReset;
    // Raised before a reset is tried.
    KUTL::Signal<> OnDeviceLost;
};

}  // namespace KelvoGFX
