#pragma once
// Seams of the Direct3D layer that Direct3D itself does not have: injected
// device-loss results, pixel readback, the GPU event stack and a record of
// the D3DPERF calls, for tests and tools.

#include <functional>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"

namespace D3D9Layer {

// Results handed out, in order, by the next TestCooperativeLevel and Reset
// calls of any device before it behaves normally again (D3D_OK; a real
// reset). A queued Reset failure leaves the device as it was.
void QueueCooperativeLevelResults(const std::vector<HRESULT>& results);
void QueueResetResults(const std::vector<HRESULT>& results);
void ClearInjectedResults();

// Reads a colour surface (top row first) as RGBA floats; channels the format
// lacks read 0 (alpha 1). Width and height receive the surface's size.
HRESULT ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, std::vector<float>* rgba,
                    UINT* width = nullptr, UINT* height = nullptr);

// Called by Present with the device after the back buffer is complete and
// before it is shown (screenshots, headless checks); an empty function
// removes it.
void SetPresentHook(std::function<void(IDirect3DDevice9*)> hook);

// Names of the open D3DPERF events, outermost first, as UTF-8.
std::vector<std::string> GetEventStack();

// A record of the D3DPERF calls, in order: "BeginEvent <name>", "EndEvent"
// and "SetMarker <name>" (names as the event stack shows them). Recording is
// off at start; turning it on empties the record, turning it off keeps what
// it holds.
void SetPerfRecording(bool on);
std::vector<std::string> GetPerfRecord();

// The preamble put before a shader file's source ("vs" or "ps" stage).
std::string GetShaderPreamble(bool pixelShader);

}  // namespace D3D9Layer
