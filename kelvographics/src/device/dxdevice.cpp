/*
 * Brings up Direct3D 9 for a window and owns the resource, render and scene managers built on it.
 * Create registers the single instance and runs Initialize, which makes the Direct3D objects
 * first, then the managers, and the destructor takes them down with the users ahead of what they
 * use. Most of the remaining methods pass a call on to one manager and do nothing, or return null
 * or zero, while that manager does not exist. The present parameters and the render state cache
 * are shared with the frame code, which needs them again after a loss or a reset.
 */
#include "device/dxdevice.h"

#include <cstdio>

#include "scene/camera.h"
#include "device/debugoutput.h"
#include "render/rendermanager.h"
#include "resources/font.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "scene/decalmanager.h"
#include "scene/particlesystem.h"
#include "scene/scenemanager.h"
#include "scene/sprite.h"
#include "scene/text.h"
#include "window/winuser.h"

namespace KelvoGFX {

namespace {

// Pi / 6, which is 30 degrees in radians; CreateCamera gives it to each new camera.
constexpr float kCameraFieldOfView = 0.5235988f;

// Null means the real Direct3DCreate9. It is read once, in Initialize, so a replacement has to be
// set before Create.
DXDevice::Direct3DFactory g_direct3DFactory = nullptr;

void PrintOut(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace

DXDevice* DXDevice::s_device = nullptr;

// Returns null for a size that is not positive or when start-up fails. The back buffer and the
// window get the same size here, which is why width and height are passed twice.
DXDevice* DXDevice::Create(HWND window, bool fullscreen, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    DXDevice* device = new DXDevice();
    // Registered before Initialize, so code that runs during start-up can already reach the device
    // through Get(). If start-up fails, the destructor empties the pointer again.
    s_device = device;
    if (device->Initialize(window, fullscreen, width, height, width, height) != GR_OK) {
        delete device;
        return nullptr;
    }
    return device;
}

DXDevice* DXDevice::Get() {
    return s_device;
}

// Only forgets the instance; the device itself is not deleted and stays with whoever holds the
// pointer.
void DXDevice::ClearInstance() {
    s_device = nullptr;
}

void DXDevice::SetDirect3DFactory(Direct3DFactory factory) {
    g_direct3DFactory = factory;
}

DXDevice::DXDevice() = default;

DXDevice::~DXDevice() {
    // The comparison matters when another device has been registered since, or after
    // ClearInstance: destroying this one must not unregister the other.
    if (s_device == this) {
        s_device = nullptr;
    }
    // The scene manager goes first and the Direct3D objects last, because the managers were built
    // on the device and may still use it while they are destroyed. Each pointer is cleared after
    // its delete, so the null checks in the forwarders hold during the rest of the teardown.
    delete m_sceneManager;
    m_sceneManager = nullptr;
    delete m_renderManager;
    m_renderManager = nullptr;
    // The cache holds the targets and textures applied last: not a holder
    // the resource manager should warn about.
    ResetRenderStateCache();
    delete m_resourceManager;
    m_resourceManager = nullptr;
    // Null when start-up failed before the device was made; the destructor also runs for such a
    // half-built object.
    if (m_d3dDevice != nullptr) {
        m_d3dDevice->Release();
        m_d3dDevice = nullptr;
    }
    if (m_direct3D != nullptr) {
        m_direct3D->Release();
        m_direct3D = nullptr;
    }
}

// Any failure returns with the members made so far left in place; Create then deletes the object
// and the destructor releases them. A second cleanup here would release them twice.
GRESULT DXDevice::Initialize(HWND window, bool fullscreen, int width, int height, int windowWidth,
                             int windowHeight) {
    // A back buffer size of 0 is accepted in full screen only, while the window size must be
    // positive in both modes. For example 0 x 0 windowed fails, and so does -1 in either mode.
    if (window == nullptr || width < 0 || height < 0 || (!fullscreen && (width == 0 || height == 0)) ||
        windowWidth <= 0 || windowHeight <= 0) {
        return GR_FAILED;
    }
    m_direct3D = g_direct3DFactory != nullptr ? g_direct3DFactory(D3D_SDK_VERSION) : Direct3DCreate9(D3D_SDK_VERSION);
    if (m_direct3D == nullptr) {
        return GR_FAILED;
    }
    if (CreateDirect3DDevice(window, fullscreen, width, height) != GR_OK) {
        return GR_FAILED;
    }
    D3DCAPS9 caps = {};
    m_d3dDevice->GetDeviceCaps(&caps);
    // A missing capability only prints a warning; start-up goes on.
    if ((caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) == 0) {
        PrintOut("Warning: MRT Post Pixel Shader Blending is not supported by graphics device.\n");
    }
    // The shader compiler is part of the Direct3D layer here: no library to load.

    m_resourceManager = new ResourceManager(this);
    // Negative results are failures, so the test is for below zero and not for a value other than
    // GR_OK. The other two managers are built only once the resources are ready.
    GRESULT result = m_resourceManager->Initialize();
    if (result < 0) {
        ReportFailure(result);
        return result;
    }
    m_renderManager = new RenderManager(this);
    m_sceneManager = new SceneManager(this);
    // The window is shown only now, so a failed start-up never brings it up.
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    // Nothing has been sent to the new device yet. Marking the state unknown makes the first Apply
    // send everything and not just the differences from a default state.
    ResetRenderStateCache();
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    m_renderManager->Initialize();
    return GR_OK;
}

// Fills the one parameter block used both to create the device and to reset it later. ResetDevice
// reads it from the member, so a change of size or mode has to pass through here before the reset.
void DXDevice::SetPresentParameters(HWND window, bool fullscreen, int width, int height) {
    m_presentParameters = {};
    m_presentParameters.BackBufferWidth = static_cast<UINT>(width);
    m_presentParameters.BackBufferHeight = static_cast<UINT>(height);
    // The size is also kept outside the block; GetDisplayMode and GetAspectRatio read these
    // copies.
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    m_presentParameters.BackBufferCount = 2;
    m_presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_presentParameters.MultiSampleQuality = 0;
    // With this swap effect the back buffer's contents are undefined after a present, so every
    // frame has to draw the whole picture again.
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParameters.hDeviceWindow = window;
    // Direct3D makes and binds the depth buffer itself, at the size of the back buffer. D16 has 16
    // bits of depth and no stencil bits.
    m_presentParameters.EnableAutoDepthStencil = TRUE;
    m_presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    // Presents do not wait for the vertical retrace, so the frame rate is not tied to the display
    // and tearing is possible.
    m_presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (fullscreen) {
        m_presentParameters.Windowed = FALSE;
        m_presentParameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        // Zero asks for the default refresh rate. In windowed mode the field must be zero too,
        // which the clearing at the top takes care of.
        m_presentParameters.FullScreen_RefreshRateInHz = 0;
        D3DDISPLAYMODE mode = {};
        // A full-screen back buffer needs a real format, so the adapter's current one is used.
        // This is why m_direct3D has to exist before the call.
        if (m_direct3D != nullptr && SUCCEEDED(m_direct3D->GetAdapterDisplayMode(0, &mode))) {
            m_presentParameters.BackBufferFormat = mode.Format;
        }
    } else {
        m_presentParameters.Windowed = TRUE;
        // In windowed mode, unknown tells Direct3D to take the current display format.
        m_presentParameters.BackBufferFormat = D3DFMT_UNKNOWN;
        m_presentParameters.Flags = 0;
    }
}

// Needs m_direct3D. Creating the device is not enough: it must also pass a cooperative level test.
// When only the test fails, the device pointer is kept and the destructor releases it.
GRESULT DXDevice::CreateDirect3DDevice(HWND window, bool fullscreen, int width, int height) {
    m_window = window;
    SetPresentParameters(window, fullscreen, width, height);
    HRESULT hr = m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                          &m_presentParameters, &m_d3dDevice);
    if (FAILED(hr) || m_d3dDevice == nullptr) {
        m_d3dDevice = nullptr;
        PrintOut("Could not create device!");
        return GR_FAILED;
    }
    // Each known answer gets its own message, but every failure ends the start-up; there is no
    // waiting for a lost device here, unlike in Present.
    hr = m_d3dDevice->TestCooperativeLevel();
    if (hr == D3DERR_DRIVERINTERNALERROR) {
        PrintOut("d3d9 internal error. Abort!");
        return GR_FAILED;
    }
    if (hr == D3DERR_DEVICELOST) {
        PrintOut("d3d9 is not ready to roll. Device is lost!");
        return GR_FAILED;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
        PrintOut("d3d9 device need to be reset!");
        return GR_FAILED;
    }
    if (FAILED(hr)) {
        PrintOut(hr == D3DERR_INVALIDCALL ? "D3D Device failed to initialize: Invalid argument supplied\n"
                                          : "D3D Device failed to initialize\n");
        return GR_FAILED;
    }
    m_lost = false;
    return GR_OK;
}

// True only after a complete start-up. The frame methods check it once and then use the device and
// all three managers without further null checks.
bool DXDevice::HasManagers() const {
    return m_d3dDevice != nullptr && m_resourceManager != nullptr && m_sceneManager != nullptr &&
           m_renderManager != nullptr;
}

// Reading clears the flag, so just one caller is told after each ResetRenderStateCache. Whoever
// gets true has to send the full state, as the next call answers false.
bool DXDevice::TakeRenderStateUnknown() {
    bool unknown = m_renderStateUnknown;
    m_renderStateUnknown = false;
    return unknown;
}

// Clears on reading in the same way, but for the render targets alone.
bool DXDevice::TakeRenderTargetsUnknown() {
    bool unknown = m_renderTargetsUnknown;
    m_renderTargetsUnknown = false;
    return unknown;
}

void DXDevice::ResetRenderStateCache() {
    // After a loss or a reset the Direct3D device holds its own defaults, not
    // those of a default RenderState: the next Apply sends everything. The
    // cache lets go of its targets and textures here.
    m_renderState = RenderState();
    m_renderStateBindings = RenderStateBindings();
    m_renderStateUnknown = true;
}

// Forwarders to the managers.

void DXDevice::DestroyParticleSystem(iParticleSystem* system) {
    // Every system the device hands out is the scene manager's own class.
    if (m_sceneManager != nullptr) m_sceneManager->DestroyParticleSystem(static_cast<ParticleSystem*>(system));
}

void DXDevice::DestroySpotLight(SpotLight* light) {
    if (m_sceneManager != nullptr) m_sceneManager->DestroySpotLight(light);
}

void DXDevice::DestroyDirectionalLight(DirectionalLight* light) {
    if (m_sceneManager != nullptr) m_sceneManager->DestroyDirectionalLight(light);
}

void DXDevice::DestroyPointLight(PointLight* light) {
    if (m_sceneManager != nullptr) m_sceneManager->DestroyPointLight(light);
}

// Decals belong to the decal manager, which is reached through the scene manager.
void DXDevice::DestroyDecal(iDecal* decal) {
    if (m_sceneManager != nullptr) m_sceneManager->GetDecalManager()->DestroyDecal(decal);
}

void DXDevice::ReleaseResource(KUTL::KelvoPointer<iResource> resource) {
    if (m_resourceManager != nullptr) {
        m_resourceManager->ReleaseResource(resource);
    }
}

void DXDevice::DestroyText(KUTL::KelvoPointer<iText> text) {
    if (m_sceneManager != nullptr) m_sceneManager->DestroyText(text.DynamicCast<Text>());
}

void DXDevice::DestroySprite(KUTL::KelvoPointer<iSprite> sprite) {
    if (m_sceneManager != nullptr) m_sceneManager->DestroySprite(sprite.DynamicCast<Sprite>());
}

void DXDevice::DestroyNode(iNode* node) {
    if (m_sceneManager != nullptr) {
        m_sceneManager->DestroyNode(node);
    }
}

// The camera joins the render manager's list as well as being returned. Without a render manager
// it is still returned, but belongs to no list.
KUTL::KelvoPointer<iCamera> DXDevice::CreateCamera(const Viewport& viewport) {
    KUTL::KelvoPointer<iCamera> camera(new Camera(this, kCameraFieldOfView, viewport));
    if (m_renderManager != nullptr) {
        m_renderManager->GetCameras().push_back(camera);
    }
    return camera;
}

// Does nothing for an empty pointer or for a camera that is not in the list.
void DXDevice::DestroyCamera(KUTL::KelvoPointer<iCamera> camera) {
    if (camera.Get() == nullptr || m_renderManager == nullptr) {
        return;
    }
    auto& cameras = m_renderManager->GetCameras();
    for (auto it = cameras.begin(); it != cameras.end(); ++it) {
        // Two pointers are the same camera when they share one reference count object, so the
        // search compares those.
        if (it->GetReferenceCount() == camera.GetReferenceCount()) {
            cameras.erase(it);
            camera.GetReferenceCount()->Release();
            // Erasing invalidates the iterator, so the loop must not go on after it.
            return;
        }
    }
}

// Null for an empty pointer and for a camera of another class, so callers have to test the result.
Camera* DXDevice::AsOwnCamera(const KUTL::KelvoPointer<iCamera>& camera) const {
    return dynamic_cast<Camera*>(camera.Get());
}

bool DXDevice::Reset(HWND window, bool fullscreen, const DisplayMode& size) {
    return Reset(window, fullscreen, size.width, size.height);
}

int DXDevice::ShowCursor(bool show) {
    // The leading colons select the Win32 function; without them the method would call itself.
    // Windows keeps a display counter that goes up on show and down on hide, and the returned
    // value is that counter: the cursor is visible while it is 0 or more, so two hides need two
    // shows.
    return ::ShowCursor(show ? TRUE : FALSE);
}

bool DXDevice::PreloadModel(const std::string& name) {
    // Empty: no model (a missing file) or a file that could not be read.
    KUTL::KelvoPointer<Model> model =
        m_resourceManager != nullptr ? m_resourceManager->GetModel(name) : KUTL::KelvoPointer<Model>();
    if (model.Get() == nullptr || !model->HasReadFile()) {
        PrintOut("Warning: Could not load model. File Does not exist.\n");
    }
    return false;
}

iNode* DXDevice::CreateModelNode(const std::string& name) {
    return m_sceneManager != nullptr ? m_sceneManager->CreateModelNode(name) : nullptr;
}

iNode* DXDevice::CreateMeshNode(const std::string& name, const int32_t* indices, int indexCount,
                                const ModelVertex* vertices, int vertexCount, const std::string* textureNames,
                                const int* triangleCounts, int materialCount) {
    if (m_sceneManager == nullptr) return nullptr;
    return m_sceneManager->CreateMeshNode(name, indices, indexCount, vertices, vertexCount, textureNames,
                                          triangleCounts, materialCount);
}

iNode* DXDevice::CreateMeshNode(const std::string& name, const ModelVertex* vertices, int vertexCount,
                                const int* triangleCounts, int materialCount) {
    if (m_sceneManager == nullptr) return nullptr;
    return m_sceneManager->CreateMeshNode(name, vertices, vertexCount, triangleCounts, materialCount);
}

AnimationSet* DXDevice::GetAnimSet(const std::string& name) {
    return m_resourceManager != nullptr ? m_resourceManager->GetAnimSet(name) : nullptr;
}

iParticleSystem* DXDevice::CreateParticleSystem(const char* effectFile) {
    // The name is tested as well, since building a std::string from a null pointer is undefined.
    if (m_sceneManager == nullptr || effectFile == nullptr) return nullptr;
    return m_sceneManager->CreateParticleSystem(std::string(effectFile));
}

iParticleSystem* DXDevice::CreateParticleSystem() {
    return m_sceneManager != nullptr ? m_sceneManager->CreateParticleSystem() : nullptr;
}

void DXDevice::SetShadowsEnabled(int enabled) {
    if (m_renderManager != nullptr) m_renderManager->SetShadowsEnabled(enabled);
}

void DXDevice::SetMotionBlurEnabled(int enabled) {
    if (m_renderManager != nullptr) m_renderManager->SetMotionBlurEnabled(enabled);
}

int DXDevice::GetShadowsEnabled() {
    return m_renderManager != nullptr ? m_renderManager->GetShadowsEnabled() : 0;
}

int DXDevice::GetMotionBlurEnabled() {
    return m_renderManager != nullptr ? m_renderManager->GetMotionBlurEnabled() : 0;
}

void DXDevice::SetPreviewMode(int mode) {
    if (m_renderManager != nullptr) m_renderManager->SetPreviewMode(mode);
}

void DXDevice::SetLevelsEnabled(bool enabled) {
    if (m_renderManager != nullptr) m_renderManager->SetLevelsEnabled(enabled ? 1 : 0);
}

void DXDevice::SetShadowLayerMask(int mask) {
    // The cast keeps the bits, so a mask of -1 becomes 0xFFFFFFFF and selects all 32 layers. The
    // other layer masks are passed on the same way.
    if (m_sceneManager != nullptr) m_sceneManager->SetShadowLayerMask(static_cast<unsigned>(mask));
}

void DXDevice::SetSkyboxLayerMask(int mask) {
    if (m_sceneManager != nullptr) m_sceneManager->SetSkyboxLayerMask(static_cast<unsigned>(mask));
}

void DXDevice::SetReflectionPosition(float x, float y, float z, float w) {
    if (m_sceneManager != nullptr) m_sceneManager->SetReflectionPosition(KMAT::Vector4(x, y, z, w));
}

void DXDevice::SetReflectionLayerMask(int mask) {
    if (m_sceneManager != nullptr) m_sceneManager->SetReflectionLayerMask(static_cast<unsigned>(mask));
}

void DXDevice::SetOverlayLayerMask(int mask) {
    if (m_sceneManager != nullptr) m_sceneManager->SetOverlayLayerMask(static_cast<unsigned>(mask));
}

// Mixes two sources: the size is the back buffer's, while depth and refresh rate are the desktop's
// current ones. If Windows cannot report the mode, those two stay 0.
DisplayMode DXDevice::GetDisplayMode() {
    DEVMODEW desktop = {};
    // Windows reads the structure's size from this field, so it has to be set before the call.
    desktop.dmSize = sizeof(desktop);
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop);
    return DisplayMode{m_backBufferWidth, m_backBufferHeight, static_cast<int32_t>(desktop.dmBitsPerPel),
                       static_cast<int32_t>(desktop.dmDisplayFrequency)};
}

// As GetDisplayMode, but with the window size, which a Reset stores only after it has succeeded.
DisplayMode DXDevice::GetWindowMode() {
    DEVMODEW desktop = {};
    desktop.dmSize = sizeof(desktop);
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop);
    return DisplayMode{m_windowWidth, m_windowHeight, static_cast<int32_t>(desktop.dmBitsPerPel),
                       static_cast<int32_t>(desktop.dmDisplayFrequency)};
}

float DXDevice::GetAspectRatio() {
    // Both are cast before dividing: 1280 x 720 gives about 1.78, where an integer division would
    // give 1.
    return static_cast<float>(m_backBufferWidth) / static_cast<float>(m_backBufferHeight);
}

KUTL::KelvoPointer<iSprite> DXDevice::CreateSprite(const std::string& textureName) {
    if (m_sceneManager == nullptr) return KUTL::KelvoPointer<iSprite>();
    return m_sceneManager->CreateSprite(textureName);
}

// Empty when there is no resource manager, no such font or no glyphs in it. A font that is not of
// the Font class cannot be checked for glyphs and is returned as it is.
KUTL::KelvoPointer<iFont> DXDevice::FindUsableFont(const std::string& name) {
    KUTL::KelvoPointer<iFont> font =
        m_resourceManager != nullptr ? m_resourceManager->GetFont(name) : KUTL::KelvoPointer<iFont>();
    // The cache keeps a font whose files failed to load; here it counts as missing.
    auto* own = dynamic_cast<Font*>(font.Get());
    if (own != nullptr && !own->HasGlyphs()) {
        return KUTL::KelvoPointer<iFont>();
    }
    return font;
}

KUTL::KelvoPointer<iText> DXDevice::CreateText(const std::string& fontName) {
    KUTL::KelvoPointer<iFont> font = FindUsableFont(fontName);
    if (font.Get() == nullptr || m_sceneManager == nullptr) {
        return KUTL::KelvoPointer<iText>();
    }
    return m_sceneManager->CreateText(font);
}

// Takes the font as given, without the glyph check that the overload by name makes.
KUTL::KelvoPointer<iText> DXDevice::CreateText(KUTL::KelvoPointer<iFont> font) {
    if (m_sceneManager == nullptr) {
        return KUTL::KelvoPointer<iText>();
    }
    return m_sceneManager->CreateText(font);
}

// Unlike CreateText by name, a successful lookup here also calls AddReload on the font, once per
// call.
KUTL::KelvoPointer<iFont> DXDevice::GetFont(const std::string& name) {
    KUTL::KelvoPointer<iFont> font = FindUsableFont(name);
    if (font.Get() != nullptr) {
        font->AddReload();
    }
    return font;
}

iDecal* DXDevice::CreateDecal(const DecalInfo& info) {
    return m_sceneManager != nullptr ? m_sceneManager->GetDecalManager()->CreateDecal(info) : nullptr;
}

SpotLight* DXDevice::CreateSpotLight(const SpotLightInfo& info) {
    return m_sceneManager != nullptr ? m_sceneManager->CreateSpotLight(info) : nullptr;
}

PointLight* DXDevice::CreatePointLight(const PointLightInfo& info) {
    return m_sceneManager != nullptr ? m_sceneManager->CreatePointLight(info) : nullptr;
}

DirectionalLight* DXDevice::CreateDirectionalLight(const DirectionalLightInfo& info) {
    return m_sceneManager != nullptr ? m_sceneManager->CreateDirectionalLight(info) : nullptr;
}

}  // namespace KelvoGFX
