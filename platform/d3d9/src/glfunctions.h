/*
 * Declares the table of OpenGL function pointers through which the layer makes its GL calls. A
 * single macro list drives both the members of GLFunctions and the lookups in LoadGLFunctions, so
 * the two can't drift apart. A context must be current and LoadGLFunctions must have succeeded
 * before anything is called through gl, because the pointers start out null. The table is one
 * global shared by all devices, and each successful load replaces it whole.
 */
#pragma once
// OpenGL entry points of the layer, loaded once per context from the
// platform's proc-address function (no loader library).

#include <GL/glcorearb.h>

namespace D3D9Layer {

// Each entry gives a pointer type and a function name without its gl prefix. X(PFNGLENABLEPROC,
// Enable) becomes the member Enable and a lookup of "glEnable", so a new function needs a line
// here and nothing else. Type and name must belong together, since the loader casts the address
// and the compiler can't notice a mismatch. A new entry is required by default; making it optional
// means exempting its name in LoadGLFunctions. Every line but the last needs its trailing
// backslash.
#define KELVO_GL_FUNCTIONS(X) \
    X(PFNGLENABLEPROC, Enable) \
    X(PFNGLDISABLEPROC, Disable) \
    X(PFNGLENABLEIPROC, Enablei) \
    X(PFNGLDISABLEIPROC, Disablei) \
    X(PFNGLGETERRORPROC, GetError) \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) \
    X(PFNGLGETSTRINGPROC, GetString) \
    X(PFNGLGETSTRINGIPROC, GetStringi) \
    X(PFNGLVIEWPORTPROC, Viewport) \
    X(PFNGLSCISSORPROC, Scissor) \
    X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv) \
    X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv) \
    X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi) \
    X(PFNGLCOLORMASKPROC, ColorMask) \
    X(PFNGLCOLORMASKIPROC, ColorMaski) \
    X(PFNGLDEPTHMASKPROC, DepthMask) \
    X(PFNGLSTENCILMASKPROC, StencilMask) \
    X(PFNGLDEPTHFUNCPROC, DepthFunc) \
    X(PFNGLCULLFACEPROC, CullFace) \
    X(PFNGLFRONTFACEPROC, FrontFace) \
    X(PFNGLPOLYGONMODEPROC, PolygonMode) \
    X(PFNGLSTENCILFUNCPROC, StencilFunc) \
    X(PFNGLSTENCILOPPROC, StencilOp) \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate) \
    X(PFNGLPIXELSTOREIPROC, PixelStorei) \
    X(PFNGLREADPIXELSPROC, ReadPixels) \
    X(PFNGLREADBUFFERPROC, ReadBuffer) \
    X(PFNGLFINISHPROC, Finish) \
    X(PFNGLFLUSHPROC, Flush) \
    X(PFNGLGENTEXTURESPROC, GenTextures) \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
    X(PFNGLBINDTEXTUREPROC, BindTexture) \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers) \
    X(PFNGLBINDSAMPLERPROC, BindSampler) \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri) \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage) \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer) \
    X(PFNGLGENBUFFERSPROC, GenBuffers) \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) \
    X(PFNGLBINDBUFFERPROC, BindBuffer) \
    X(PFNGLBUFFERDATAPROC, BufferData) \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f) \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) \
    X(PFNGLDRAWRANGEELEMENTSBASEVERTEXPROC, DrawRangeElementsBaseVertex) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) \
    X(PFNGLCREATESHADERPROC, CreateShader) \
    X(PFNGLDELETESHADERPROC, DeleteShader) \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) \
    X(PFNGLCOMPILESHADERPROC, CompileShader) \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
    X(PFNGLATTACHSHADERPROC, AttachShader) \
    X(PFNGLDETACHSHADERPROC, DetachShader) \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) \
    X(PFNGLUSEPROGRAMPROC, UseProgram) \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform) \
    X(PFNGLUNIFORM1IPROC, Uniform1i) \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv) \
    X(PFNGLCLIPCONTROLPROC, ClipControl) \
    X(PFNGLPUSHDEBUGGROUPPROC, PushDebugGroup) \
    X(PFNGLPOPDEBUGGROUPPROC, PopDebugGroup) \
    X(PFNGLDEBUGMESSAGEINSERTPROC, DebugMessageInsert)

// Members bear the GL name without its prefix, so a call reads gl.Enable(...). The struct holds
// plain pointers and a flag, which lets LoadGLFunctions fill a local one and copy it over in one
// assignment.
struct GLFunctions {
#define KELVO_GL_DECLARE(type, name) type name = nullptr;
    // Expands to one null-initialised pointer per entry, such as PFNGLENABLEPROC Enable = nullptr.
    // ClipControl entered core OpenGL in 4.5, so a 3.3 context has to offer it through
    // ARB_clip_control.
    KELVO_GL_FUNCTIONS(KELVO_GL_DECLARE)
#undef KELVO_GL_DECLARE
    // Optional entry points: ClipControl is required, the debug groups are not.
    bool hasDebugGroups = false;
};

// Defined in glfunctions.cpp. Test hasDebugGroups before using PushDebugGroup, PopDebugGroup or
// DebugMessageInsert: it is true only when all three were found, and otherwise one of them may be
// null.
extern GLFunctions gl;

// Loads every entry point; false (naming the first missing one on standard
// error) when a required one is absent.
bool LoadGLFunctions(void* (*getProcAddress)(const char* name));

}  // namespace D3D9Layer
