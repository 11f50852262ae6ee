#pragma once
// Results queued by tests (d3d9/layer.h), taken by the device.

#include "d3d9/d3d9.h"

namespace D3D9Layer {

bool TakeCooperativeLevelResult(HRESULT* result);
bool TakeResetResult(HRESULT* result);
void CallPresentHook(IDirect3DDevice9* device);

}  // namespace D3D9Layer
