/*
 * Turns the export settings into import flags, rereads the current scene's file with them, builds
 * the document and writes it. The settings are thus applied while reading, except the up axis,
 * which is applied when the document is built. With no current scene an empty document is written.
 */
#include "sceneexport.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>

#include "fbx/fbxfilewriter.h"
#include "scenedocument.h"
#include "scenereader.h"
#include "win32/nativepath.h"

namespace MayaStandIn {

unsigned PostProcessingOf(const ExportSettings& settings) {
    unsigned flags = aiProcess_ValidateDataStructure;
    if (settings.m_triangulate) flags |= aiProcess_Triangulate;
    if (settings.m_smoothMesh) flags |= aiProcess_GenSmoothNormals;
    if (settings.m_tangents) flags |= aiProcess_CalcTangentSpace;
    if (settings.m_scaleFactor != 1.0) flags |= aiProcess_GlobalScale;
    return flags;
}

bool ExportScene(const State& state, const std::string& fbxPath, std::string& error) {
    fbxfile::Document document;
    document.upAxis = state.m_export.m_upAxis;
    SceneReader reader;
    if (!state.m_sceneFile.empty()) {
        const std::string native = win32::ToNativePath(state.m_sceneFile);
        const aiScene* scene =
            reader.Read(native, PostProcessingOf(state.m_export), state.m_export.m_scaleFactor, error);
        if (!scene) return false;
        std::error_code ignored;
        // Made absolute so that a bare chair.obj read in /work gives the texture folder /work and
        // the root mesh name chair.
        const std::filesystem::path file = std::filesystem::absolute(native, ignored);
        document = BuildDocument(*scene, state.m_export.m_upAxis, file.parent_path().generic_string(),
                                 file.stem().string());
    }
    if (!fbxfile::WriteBinaryFile(document, fbxPath, error)) return false;
    if (state.m_damageExports) {
        std::error_code ignored;
        // The export still reports success here, whatever the outcome of the resize.
        std::filesystem::resize_file(win32::ToNativePath(fbxPath), 20, ignored);
    }
    return true;
}

}  // namespace MayaStandIn
