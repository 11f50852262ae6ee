#include "mayabinaryconversion.h"

#include "collisionhulls.h"
#include "converterfolders.h"
#include "fbxmodelimport.h"
#include "kelvoexception.h"
#include "mayaexport.h"
#include "meshbounds.h"
#include "records/modelfile.h"
#include "pathtext.h"
#include "texturenames.h"
#include "win32/files.h"

namespace {

void RenameTexture(std::string& name) {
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
    extra.m_workingDirectory.clear();

    auto outputPath = [&](const KUTL::Path& folder, const char* extension) {
        KUTL::Path name = file.GetFileName();
        name.ChangeExtension(extension);
        return g_resourcesFolder + folder + extra + name;
    };

    const KUTL::Path fbx = ToForwardSlashes(outputPath(GetOutputRule("kmb"), "fbx"));
    MakeDirectory(fbx.GetParent());
    const bool exportFailed = ExportMayaToFbx(ToForwardSlashes(file), fbx);
    if (exportFailed) return false;

    std::unique_ptr<KelvoGFX::ModelData> model = ImportFbxModel(fbx.m_path, g_workingFolder.m_path);
    if (!model) return false;
    DeleteFileA(fbx.m_path.c_str());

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
    if (KelvoGFX::WriteModelFile(modelPath.GetFullPath(), *model) != 0) return false;

    const KUTL::Path shapePath = outputPath("Shapes", "kshp");
    MakeDirectory(shapePath.GetParent());
    // A hull file that cannot be written fails the conversion, so it is tried again.
    return DecomposeToShapes(*this, *model, shapePath);
}
