/*
 * Lets tests steer and inspect a device through process-wide state: two first-in, first-out queues
 * of results and one present callback. Tests append results, and each Take call removes one from
 * the front. An empty queue gives false and leaves the caller's result untouched, so an injected
 * result is used once.
 */
#include <deque>

#include "d3d9/layer.h"
#include "device.h"
#include "injection.h"

namespace D3D9Layer {

namespace {

std::deque<HRESULT> g_cooperativeLevel;
std::deque<HRESULT> g_reset;

std::function<void(IDirect3DDevice9*)>& PresentHook() {
    static std::function<void(IDirect3DDevice9*)> hook;
    return hook;
}

bool Take(std::deque<HRESULT>& queue, HRESULT* result) {
    if (queue.empty()) {
        return false;
    }
    *result = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace

void QueueCooperativeLevelResults(const std::vector<HRESULT>& results) {
    g_cooperativeLevel.insert(g_cooperativeLevel.end(), results.begin(), results.end());
}

void QueueResetResults(const std::vector<HRESULT>& results) {
    g_reset.insert(g_reset.end(), results.begin(), results.end());
}

void ClearInjectedResults() {
    g_cooperativeLevel.clear();
    g_reset.clear();
}

bool TakeCooperativeLevelResult(HRESULT* result) { return Take(g_cooperativeLevel, result); }
bool TakeResetResult(HRESULT* result) { return Take(g_reset, result); }

void SetPresentHook(std::function<void(IDirect3DDevice9*)> hook) { PresentHook() = std::move(hook); }

void CallPresentHook(IDirect3DDevice9* device) {
    if (PresentHook()) {
        PresentHook()(device);
    }
}

HRESULT ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, std::vector<float>* rgba, UINT* width,
                    UINT* height) {
    // The cast gives null for a null pointer or for a device of another class, and both are
    // refused before any read.
    auto* layerDevice = dynamic_cast<Device*>(device);
    if (layerDevice == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return layerDevice->ReadSurface(surface, rgba, width, height);
}

}  // namespace D3D9Layer
