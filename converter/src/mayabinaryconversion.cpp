/*
 * Turns a Maya scene into a model file and a collision shape file. The scene is exported to an
 * intermediate FBX file and read back as a ModelData, which is checked, given bounds and texture
 * resource names, and written. The hulls are made last, from the same model. A file that does not
 * match throws, while a later step that fails returns through Fail with a message.
 */
#include "mayabinaryconversion.h"

#include "collisionhulls.h"
#include "converterfolders.h"
#include "fbxmodelimport.h"
#include "kelvoexception.h"
#include "mayaexport.h"
#include "meshbounds.h"
#include "modelcheck.h"
#include "records/modelfile.h"
#include "pathtext.h"
#include "texturenames.h"
#include "win32/files.h"

namespace {

void RenameTexture(std::string& name) {
    // An empty name means no texture and has to stay empty.
    if (!name.empty()) name = ToTextureResourceName(name);
}

}  // namespace

MayaBinaryConversion::MayaBinaryConversion() : Conversion("mb", "Art\\Assets") {
    m_outputRules.push_back({"Models", "kmb"});
}

bool MayaBinaryConversion::Convert(const KUTL::Path& file) {
    if (!MatchesFile(file)) throw KUTL::KelvoException("Could not convert resource!");
    KUTL::Path extra;
    if (!GetExtraPath(file, &extra)) throw KUTL::KelvoException("Could not get extra path from resource.");
    // outputPath puts extra behind other folders, so it must not bring a working directory of its
    // own.
    extra.m_workingDirectory.clear();

    auto outputPath = [&](const KUTL::Path& folder, const char* extension) {
        KUTL::Path name = file.GetFileName();
        name.ChangeExtension(extension);
        return g_resourcesFolder + folder + extra + name;
    };

    const KUTL::Path fbx = ToForwardSlashes(outputPath(GetOutputRule("kmb"), "fbx"));
    MakeDirectory(fbx.GetParent());
    // The result is true on failure, unlike that of Convert.
    const bool exportFailed = ExportMayaToFbx(ToForwardSlashes(file), fbx);
    if (exportFailed) return Fail("the scene could not be exported to FBX");

    std::unique_ptr<KelvoGFX::ModelData> model = ImportFbxModel(fbx.m_path, g_workingFolder.m_path);
    if (!model) return Fail("the exported FBX file " + fbx.m_path + " could not be read");
    // Reached only after a successful read; an FBX file that could not be read stays on disk.
    DeleteFileA(fbx.m_path.c_str());
    // Done before the bounds and hulls, which would otherwise be computed from NaN or infinite
    // values.
    const std::string nonFinite = NonFiniteValue(*model);
    if (!nonFinite.empty()) return Fail(nonFinite);

    for (const KelvoGFX::ModelData::Entry& entry : model->GetEntries()) {
        KelvoGFX::MeshData& mesh = *entry.mesh;
        ComputeMeshBounds(mesh);
        KelvoGFX::MaterialData* materials = mesh.GetMaterials();
        for (int i = 0; i < mesh.GetMaterialCount(); ++i) {
            RenameTexture(materials[i].ambient);
            RenameTexture(materials[i].diffuse);
            RenameTexture(materials[i].specular);
            RenameTexture(materials[i].normalMap);
        }
    }

    const KUTL::Path modelPath = outputPath(GetOutputRule("kmb"), "kmb");
    MakeDirectory(modelPath.GetParent());
    // WriteModelFile returns 0 on success.
    if (KelvoGFX::WriteModelFile(modelPath.GetFullPath(), *model) != 0)
        return Fail("the model file " + modelPath.GetFullPath() + " could not be written");

    const KUTL::Path shapePath = outputPath("Shapes", "kshp");
    MakeDirectory(shapePath.GetParent());
    if (DecomposeToShapes(*this, *model, shapePath)) return true;
    // The model alone would look up to date (it is the only output rule) and
    // the hull file would never be written: both are written again next time.
    DeleteFileA(modelPath.GetFullPath().c_str());
    return Fail("the shape file " + shapePath.GetFullPath() + " could not be written");
}
