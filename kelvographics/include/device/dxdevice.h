#pragma once
// The graphics device on Direct3D 9: a process-wide singleton that owns the
// resource, scene and render managers, runs the frame (RenderScene, then
// Present), notices a lost device and resets it, and keeps the debug-line
// pen, the render-state cache and the names of the open GPU events.
//
// Progress and warnings go to standard output; failures of the library's
// managers to the debugger output (debugoutput.h).

#include <string>
#include <vector>

#include "device/idevice.h"
#include "render/renderstate.h"

namespace KelvoGFX {

class ResourceManager;
class SceneManager;
class RenderManager;

class DXDevice : public iDevice {
public:
    // Null for a width or height of 0 or less (nothing is touched then) and
    // when initialisation fails; a failed device is deleted and leaves no
    // singleton behind.
    static DXDevice* Create(HWND window, bool fullscreen, int width, int height);
    // The singleton, null when there is none.
    static DXDevice* Get();
    // Empties the singleton (the device itself is not deleted).
    static void ClearInstance();

    // Test seams: what makes the Direct3D object (null restores
    // Direct3DCreate9) and which window has the keyboard focus (null restores
    // GetFocus).
    using Direct3DFactory = IDirect3D9* (*)(UINT sdkVersion);
    using FocusQuery = HWND (*)();
    static void SetDirect3DFactory(Direct3DFactory factory);
    static void SetFocusQuery(FocusQuery query);

    // Lost, with no Direct3D objects and no managers.
    DXDevice();
    ~DXDevice() override;
    DXDevice(const DXDevice&) = delete;
    DXDevice& operator=(const DXDevice&) = delete;

    // Brings the device up on the window: -1 on any failure, with its message.
    GRESULT Initialize(HWND window, bool fullscreen, int width, int height, int windowWidth, int windowHeight);
    GRESULT CreateDirect3DDevice(HWND window, bool fullscreen, int width, int height);
    void SetPresentParameters(HWND window, bool fullscreen, int width, int height);
    // Tests the device and resets it with the present parameters, up to 100
    // tries; OnDeviceLost before, OnDeviceReset after success.
    bool ResetDevice();

    // Named GPU section; names are shown with their first 63 characters.
    void BeginGpuEvent(const std::string& name);
    // Closes the innermost one (when any is open).
    void EndGpuEvent();
    const std::vector<std::string>& GetGpuEventNames() const { return m_gpuEventNames; }

    bool IsLost() const { return m_lost; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
    ResourceManager* GetResourceManager() const { return m_resourceManager; }
    SceneManager* GetSceneManager() const { return m_sceneManager; }
    RenderManager* GetRenderManager() const { return m_renderManager; }

    // The state last applied to the Direct3D device, and the Direct3D
    // objects it bound.
    RenderState* GetRenderStateCache() { return &m_renderState; }
    RenderStateBindings* GetRenderStateBindings() { return &m_renderStateBindings; }
    // True once after the cache was reset (its values no longer match the
    // Direct3D device): the next Apply must send everything.
    bool TakeRenderStateUnknown();
    // The Direct3D device may no longer hold the cached state (an Apply that
    // failed part-way): the next Apply sends everything.
    void MarkRenderStateUnknown() { m_renderStateUnknown = true; }
    // A target or depth-stencil surface was bound outside Apply: the next
    // Apply binds targets and textures again (render states are still
    // compared). Taken, like the marker above, by Apply.
    void MarkRenderTargetsUnknown() { m_renderTargetsUnknown = true; }
    bool TakeRenderTargetsUnknown();
    void ResetRenderStateCache();

    // iDevice.
    void DestroyParticleSystem(iParticleSystem* system) override;
    void DestroySpotLight(SpotLight* light) override;
    void DestroyDirectionalLight(DirectionalLight* light) override;
    void DestroyPointLight(PointLight* light) override;
    void DestroyDecal(iDecal* decal) override;
    void ReleaseResource(KUTL::KelvoPointer<iResource> resource) override;
    void DestroyText(KUTL::KelvoPointer<iText> text) override;
    void DestroySprite(KUTL::KelvoPointer<iSprite> sprite) override;
    void DestroyNode(iNode* node) override;
    void DestroyCamera(KUTL::KelvoPointer<iCamera> camera) override;
    IDirect3DDevice9* GetD3DDevice() override { return m_d3dDevice; }
    bool Reset(HWND window, bool fullscreen, const DisplayMode& size) override;
    bool Reset(HWND window, bool fullscreen, int width, int height) override;
    GRESULT RenderScene(float dt) override;
    GRESULT Present() override;
    KUTL::KelvoPointer<iCamera> CreateCamera(const Viewport& viewport) override;
    int ShowCursor(bool show) override;
    bool PreloadModel(const std::string& name) override;
    iNode* CreateModelNode(const std::string& name) override;
    iNode* CreateMeshNode(const std::string& name, const int32_t* indices, int indexCount,
                          const ModelVertex* vertices, int vertexCount, const std::string* textureNames,
                          const int* triangleCounts, int materialCount) override;
    iNode* CreateMeshNode(const std::string& name, const ModelVertex* vertices, int vertexCount,
                          const int* triangleCounts, int materialCount) override;
    AnimationSet* GetAnimSet(const std::string& name) override;
    iParticleSystem* CreateParticleSystem(const char* effectFile) override;
    bool GetDeviceFlagA() override { return m_flagA; }
    void SetDeviceFlagA(bool flag) override { m_flagA = flag; }
    void SetShadowsEnabled(int enabled) override;
    void SetMotionBlurEnabled(int enabled) override;
    int GetShadowsEnabled() override;
    int GetMotionBlurEnabled() override;
    FrameStatistics* GetFrameStatistics() override { return &m_statistics; }
    void SetDeviceFlagB(bool flag) override { m_flagB = flag; }
    bool GetDeviceFlagB() const { return m_flagB; }
    void SetPreviewMode(int mode) override;
    void SetShadowLayerMask(int mask) override;
    void SetSkyboxLayerMask(int mask) override;
    void SetReflectionPosition(float x, float y, float z, float w) override;
    void SetReflectionLayerMask(int mask) override;
    void SetLevelsEnabled(bool enabled) override;
    void SetOverlayLayerMask(int mask) override;
    bool IsFullscreen() override { return !m_presentParameters.Windowed; }
    int GetBackBufferWidth() override { return m_backBufferWidth; }
    int GetBackBufferHeight() override { return m_backBufferHeight; }
    DisplayMode GetDisplayMode() override;
    int GetWindowWidth() override { return m_windowWidth; }
    int GetWindowHeight() override { return m_windowHeight; }
    DisplayMode GetWindowMode() override;
    float GetAspectRatio() override;
    void VirtualToScreen(int* x, int* y, int* width, int* height) override;
    void ScreenToVirtual(int* x, int* y, int* width, int* height) override;
    bool GetPickRay(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, KMAT::Ray* ray) override;
    bool PickPlane(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, const KMAT::Plane& plane,
                   KMAT::Vector3* point) override;
    void WorldToVirtual(const KUTL::KelvoPointer<iCamera>& camera, const KMAT::Vector3& point, int* x,
                        int* y) override;
    KUTL::KelvoPointer<iSprite> CreateSprite(const std::string& textureName) override;
    KUTL::KelvoPointer<iText> CreateText(const std::string& fontName) override;
    KUTL::KelvoPointer<iText> CreateText(KUTL::KelvoPointer<iFont> font) override;
    KUTL::KelvoPointer<iFont> GetFont(const std::string& name) override;
    void SetDebugColor(const Color& colour) override;
    void MoveTo(float x, float y, float z) override;
    void MoveTo(const KMAT::Vector4& point) override;
    void LineTo(float x, float y, float z, int layerMask) override;
    void LineTo(const KMAT::Vector4& point, int layerMask) override;
    void DrawSphere(const KMAT::Matrix4& transform, const Color& colour, int layerMask) override;
    void DrawSphere(const KMAT::Sphere& sphere, const Color& colour, int layerMask) override;
    void DrawBox(const KMAT::Matrix4& transform, const Color& colour, int layerMask) override;
    void DrawBox(const KMAT::OrientedBox& box, const Color& colour, int layerMask) override;
    GRESULT DrawTriangles(const KMAT::Matrix4& transform, const Color& colour, const ModelVertex* vertices,
                          int count, int layerMask) override;
    void DrawFrustum(const KMAT::Frustum& frustum, const Color& colour, int layerMask) override;
    iDecal* CreateDecal(const DecalInfo& info) override;
    SpotLight* CreateSpotLight(const SpotLightInfo& info) override;
    PointLight* CreatePointLight(const PointLightInfo& info) override;
    DirectionalLight* CreateDirectionalLight(const DirectionalLightInfo& info) override;
    iParticleSystem* CreateParticleSystem() override;

private:
    // The resource manager's font, or empty when it is a Font whose files
    // failed to load.
    KUTL::KelvoPointer<iFont> FindUsableFont(const std::string& name);
    // The camera behind the pointer when this library made it.
    class Camera* AsOwnCamera(const KUTL::KelvoPointer<iCamera>& camera) const;
    // The Direct3D device and the three managers exist.
    bool HasManagers() const;
    void FlushDebugLines();
    void QueueShape(int kind, const KMAT::Matrix4& transform, const Color& colour, int layerMask,
                    KMAT::Frustum* frustum = nullptr);
    void UpdateStatistics();

    static DXDevice* s_device;

    ResourceManager* m_resourceManager = nullptr;
    SceneManager* m_sceneManager = nullptr;
    RenderManager* m_renderManager = nullptr;
    FrameStatistics m_statistics;
    HWND m_window = nullptr;
    D3DPRESENT_PARAMETERS m_presentParameters = {};
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_d3dDevice = nullptr;
    int m_backBufferWidth = 0;
    int m_backBufferHeight = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    bool m_lost = true;
    bool m_flagA = false;
    bool m_flagB = false;
    std::vector<ModelVertex> m_debugLines;
    KMAT::Vector4 m_pen = KMAT::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    Color m_debugColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    int m_debugLayer = 0;
    RenderState m_renderState;
    RenderStateBindings m_renderStateBindings;
    bool m_renderStateUnknown = true;
    bool m_renderTargetsUnknown = false;
    std::vector<std::string> m_gpuEventNames;
};

}  // namespace KelvoGFX
