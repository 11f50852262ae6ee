/*
 * Implements the Direct3D 9 entry object, which reports the desktop mode and creates devices on
 * the default adapter. CreateDevice runs in a fixed order: choose the window, make a GL context,
 * make it current, load the GL functions, then build the Device that takes the context over.
 */
#include <cstdio>

#include "device.h"
#include "window/winuser.h"

namespace D3D9Layer {

namespace {

class Direct3D : public RefCounted<IDirect3D9> {
public:
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        // dmSize stays zero in this structure.
        DEVMODEW desktop = {};
        if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop)) {
            return D3DERR_NOTAVAILABLE;
        }
        mode->Width = desktop.dmPelsWidth;
        mode->Height = desktop.dmPelsHeight;
        mode->RefreshRate = desktop.dmDisplayFrequency;
        mode->Format = D3DFMT_X8R8G8B8;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr || device == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        // The device window wins over the focus window when both are given.
        HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
        if (Platform::GetSurfaceKind(window) == Platform::SurfaceKind::Invalid) {
            return D3DERR_INVALIDCALL;
        }
        // Proc addresses may depend on the current context, so it is made current before loading.
        // On an early return the unique_ptr destroys the context again.
        std::unique_ptr<GLContext> context = CreateGLContext(window);
        if (context == nullptr || !context->MakeCurrent()) {
            return D3DERR_NOTAVAILABLE;
        }
        if (!LoadGLFunctions(context->GetProcAddress())) {
            return D3DERR_NOTAVAILABLE;
        }
        Device* created = Device::Create(std::move(context), window, *parameters);
        if (created == nullptr) {
            return D3DERR_NOTAVAILABLE;
        }
        *parameters = created->GetPresentParameters();
        *device = created;
        return D3D_OK;
    }
};

}  // namespace

}  // namespace D3D9Layer

// A caller built against another SDK version gets null; otherwise it receives a new object to
// release.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new D3D9Layer::Direct3D();
}
