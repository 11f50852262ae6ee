/*
 * Fills the global table of OpenGL functions through a platform lookup function, accepting it only
 * when the required entries are all found.
 */
#include "glfunctions.h"

#include <cstdio>
#include <cstring>

namespace D3D9Layer {

GLFunctions gl;

bool LoadGLFunctions(void* (*getProcAddress)(const char* name)) {
    GLFunctions loaded;
    bool complete = true;
// The three debug functions may be missing. Testing complete last limits the message to the first
// missing name, though the remaining lookups still run.
#define KELVO_GL_LOAD(type, name)                                                    \
    loaded.name = reinterpret_cast<type>(getProcAddress("gl" #name));                 \
    if (loaded.name == nullptr && std::strcmp(#name, "PushDebugGroup") != 0 &&        \
        std::strcmp(#name, "PopDebugGroup") != 0 && std::strcmp(#name, "DebugMessageInsert") != 0 && complete) { \
        std::fprintf(stderr, "OpenGL entry point missing: gl%s\n", #name);            \
        complete = false;                                                             \
    }
    KELVO_GL_FUNCTIONS(KELVO_GL_LOAD)
#undef KELVO_GL_LOAD
    if (!complete) {
        return false;
    }
    loaded.hasDebugGroups =
        loaded.PushDebugGroup != nullptr && loaded.PopDebugGroup != nullptr && loaded.DebugMessageInsert != nullptr;
    // Copied only when complete, so a failed load leaves the previous table usable.
    gl = loaded;
    return true;
}

}  // namespace D3D9Layer
