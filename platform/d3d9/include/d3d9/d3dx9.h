#pragma once
// The D3DX helpers the graphics library calls: PNG textures and the shader
// compiler.
//
// Shaders are GLSL 330 source files (no #version line) compiled under the
// layer's preamble, which gives every file the same names:
//   c[n]              the float4 constant registers: in .vsh files the vertex
//                     bank (256 registers), in .psh files the pixel bank (224);
//                     "c" is a macro, so no other name may be "c"
//   sN (N = 0 .. 3)   declare "uniform sampler2D sN;" or "uniform samplerCube
//                     sN;" yourself: the layer ties sN to sampler stage N
//   inPosition, inNormal, inTangent, inBinormal, inTexCoord0 .. inTexCoord3,
//   inColor0          vertex inputs (vec4 each, missing components read
//                     0, 0, 0, 1) fed by the declaration's (usage, index)
//   vTexCoord0 .. vTexCoord7
//                     the vec4 varyings every vertex and pixel shader shares
//   oColor0 .. oColor3
//                     pixel outputs to render targets 0 .. 3
//   gl_Position       clip position in Direct3D's convention (z from 0 to 1,
//                     y up); nothing is flipped in the shader
// Line numbers in messages count from the file's first line.

#include "d3d9/d3d9.h"

struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

struct ID3DXConstantTable : IUnknown {};
struct ID3DXInclude;

typedef struct _D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
} D3DXMACRO;

typedef ID3DXBuffer* LPD3DXBUFFER;
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;

// Loads a PNG file (Windows-style path, '\' and letter case resolved) into an
// A8R8G8B8 texture of the file's own size with a full mip chain.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR path, IDirect3DTexture9** texture);

// Compiles a shader file for the stage of the profile ("vs_*" or "ps_*") on
// the current device's context. Fails when the file cannot be read, the
// profile is unknown or the source does not compile. messages receives the
// compiler's log whenever it has text (errors, or warnings of a success);
// code receives what CreateVertexShader / CreatePixelShader take; the
// constant table is a placeholder.
HRESULT D3DXCompileShaderFromFileW(LPCWSTR path, const D3DXMACRO* defines, ID3DXInclude* include, LPCSTR function,
                                   LPCSTR profile, DWORD flags, ID3DXBuffer** code, ID3DXBuffer** messages,
                                   ID3DXConstantTable** constantTable);
