// ModelGenerator <working folder> [<resources folder>]: writes the
// generator's scenes and their Photoshop documents into the working folder's
// Art/Assets (the sandbox's in its sub-folder Sandbox), where the converter
// turns them into models, hulls and textures; with a resources folder, the
// course demo's "bunny.obj" straight into it.

#include <cstdio>

#include "modelgen/gamemodels.h"
#include "modelgen/sandboxmodels.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <working folder> [<resources folder>]\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!modelgen::WriteSandboxModels(argv[1], &error) || !modelgen::WriteGameModels(argv[1], &error) ||
        (argc == 3 && !modelgen::WriteBunny(std::string(argv[2]) + "/bunny.obj", &error))) {
        std::fprintf(stderr, "ModelGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("ModelGenerator: %zu scenes written to %s/%s, %zu to %s/%s\n", modelgen::SandboxScenes().size(),
                argv[1], modelgen::kSandboxAssets, modelgen::GameScenes().size(), argv[1], modelgen::kGameAssets);
    return 0;
}
