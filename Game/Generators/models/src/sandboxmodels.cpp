#include "modelgen/sandboxmodels.h"

#include <filesystem>

#include "modelgen/photoshopwriter.h"
#include "modelgen/scenewriters.h"
#include "modelgen/texturerow.h"

namespace modelgen {

const char* const kSandboxAssets = "Art/Assets/Sandbox";

namespace {

const TextureRow kTextures[] = {
    {"t_sandbox_floor.psd", 64, {150, 150, 160}, {90, 90, 100}, 8},
    {"t_sandbox_crate.psd", 64, {190, 140, 80}, {110, 70, 30}, 1},
    {"t_sandbox_glass.psd", 32, {150, 200, 255}, {100, 150, 220}, 1},
    {"t_sandbox_glass_ambient.psd", 32, {60, 70, 90}, {40, 50, 70}, 1},
    {"t_sandbox_glass_opacity.psd", 32, {110, 110, 110}, {230, 230, 230}, 1},
};

}  // namespace

const std::vector<Scene>& SandboxScenes() {
    static const std::vector<Scene> scenes = [] {
        Material glass = Textured("glass", "t_sandbox_glass.psd");
        glass.ambient = "t_sandbox_glass_ambient.psd";
        glass.opacity = "t_sandbox_glass_opacity.psd";
        return std::vector<Scene>{
            // The ground of the sandbox: its top face at height 0.
            MakeScene("m_sandbox_floor", SceneFormat::Gltf, {Textured("floor", "t_sandbox_floor.psd")},
                      {Box("Slab", {0, 0, -0.5f}, {40, 40, 1}, "floor", 10)}),
            // A crate standing on its origin, its lid a child node.
            MakeScene("m_sandbox_crate", SceneFormat::Gltf,
                      {Textured("crate", "t_sandbox_crate.psd"),
                       Textured("lid", "t_sandbox_crate.psd", {0.6f, 0.6f, 0.6f})},
                      {Box("Crate", {0, 0, 1}, {2, 2, 2}, "crate"),
                       Box("Crate/Lid", {0, 0, 1.1f}, {2.2f, 2.2f, 0.2f}, "lid")}),
            // A glass pane on a wooden foot: transparent, with an ambient texture.
            MakeScene("m_sandbox_pane", SceneFormat::Obj, {glass, Textured("foot", "t_sandbox_crate.psd")},
                      {Box("Pane", {0, 0, 1.5f}, {3, 0.1f, 2}, "glass"),
                       Box("Foot", {0, 0, 0.25f}, {3.2f, 0.4f, 0.5f}, "foot")}),
            // A door of two pieces for the Translation component, which
            // places every top-level node alike: each piece is a hinge block
            // at the origin carrying its leaf, so the leaves keep apart.
            MakeScene("m_sandbox_door", SceneFormat::Gltf,
                      {Textured("leaf", "t_sandbox_crate.psd", {0.5f, 0.7f, 1.0f}),
                       Textured("hinge", "t_sandbox_crate.psd", {0.4f, 0.4f, 0.4f})},
                      {Box("DoorLeft", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, "hinge"),
                       Box("DoorLeft/Leaf", {-1.5f, 0, 2}, {3, 0.3f, 4}, "leaf"),
                       Box("DoorRight", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, "hinge"),
                       Box("DoorRight/Leaf", {1.5f, 0, 2}, {3, 0.3f, 4}, "leaf")}),
        };
    }();
    return scenes;
}

bool WriteSandboxModels(const std::string& workingFolder, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(workingFolder) / kSandboxAssets;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!WriteTextureRows(folder.string(), kTextures, std::size(kTextures), error)) return false;
    for (const Scene& scene : SandboxScenes()) {
        const std::string path = (folder / (scene.name + ".mb")).string();
        const bool written = scene.format == SceneFormat::Gltf ? WriteGltfScene(scene, path, error)
                                                               : WriteObjScene(scene, path, error);
        if (!written) return false;
    }
    return true;
}

}  // namespace modelgen
