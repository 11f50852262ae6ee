/*
 * Reads an FBX file into a ModelData through the FBX SDK, with one mesh record for each scene node
 * below the root. ImportFbxModel loads the scene and hands the root's children to ImportFbxNode,
 * which walks down depth first and has ExtractFbxMesh and ExtractFbxMaterials fill each record.
 * Vertices are not shared between triangles, and the index list is grouped by material slot, so
 * the count per material describes consecutive runs of triangles.
 */
#include "fbxmodelimport.h"

#include "fbx/fbxsdk.h"
#include "texturenames.h"

namespace {

// The SDK objects of one import, destroyed in the order they must go
// whatever road the import leaves by.
struct ImportObjects {
    FbxManager* manager = FbxManager::Create();
    FbxIOSettings* settings = nullptr;
    FbxScene* scene = nullptr;
    FbxImporter* importer = nullptr;

    ImportObjects() {
        settings = FbxIOSettings::Create(manager, IOSROOT);
        manager->SetIOSettings(settings);
        scene = FbxScene::Create(manager, "myScene");
        importer = FbxImporter::Create(manager, "");
    }
    // The manager goes last, since the other three were created through it.
    ~ImportObjects() {
        importer->Destroy();
        scene->Destroy();
        settings->Destroy();
        manager->Destroy();
    }
    // A copy would destroy the same SDK objects a second time.
    ImportObjects(const ImportObjects&) = delete;
    ImportObjects& operator=(const ImportObjects&) = delete;
};

KMAT::Vector3 ToVector(const FbxVector4& v) {
    return KMAT::Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// The element's value for polygon vertex 3p + k at control point c.
KMAT::Vector3 ElementValue(const FbxLayerElementTemplate<FbxVector4>* element, int c, int polygonVertex) {
    if (!element) return KMAT::Vector3(0.0f, 0.0f, 0.0f);
    const FbxLayerElement::EMappingMode mapping = element->GetMappingMode();
    const FbxLayerElement::EReferenceMode reference = element->GetReferenceMode();
    if (mapping == FbxLayerElement::eByControlPoint && reference == FbxLayerElement::eDirect)
        return ToVector(element->GetDirectArray().GetAt(c));
    if (mapping == FbxLayerElement::eByPolygonVertex && reference == FbxLayerElement::eDirect)
        return ToVector(element->GetDirectArray().GetAt(polygonVertex));
    // Here the index array stands in between: if its entry for polygon vertex 7 is 2, direct value
    // 2 is read.
    if (mapping == FbxLayerElement::eByPolygonVertex && reference == FbxLayerElement::eIndexToDirect)
        return ToVector(element->GetDirectArray().GetAt(element->GetIndexArray().GetAt(polygonVertex)));
    // Other layouts, such as eByControlPoint with eIndexToDirect, give zero just as a missing
    // element does.
    return KMAT::Vector3(0.0f, 0.0f, 0.0f);
}

// The material slot of polygon p; 0 without a material element.
int MaterialOf(const FbxLayerElementMaterial* element, int p) {
    if (!element) return 0;
    const FbxLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    // eAllSame keeps one index for the whole mesh, so p must not be used to look it up.
    if (element->GetMappingMode() == FbxLayerElement::eAllSame) return indices.GetCount() > 0 ? indices.GetAt(0) : 0;
    // A polygon beyond the index array gets -1, which ExtractFbxMesh treats as having no slot.
    return p < indices.GetCount() ? indices.GetAt(p) : -1;
}

// Looks only at the first texture connected to the channel. FbxCast gives null when that is not a
// file texture, and the name is then empty, as it is for a missing channel.
std::string FileTextureName(const FbxSurfaceMaterial& material, const char* channel, const std::string& workingFolder) {
    const FbxProperty property = material.FindProperty(channel);
    if (!property.IsValid()) return std::string();
    const FbxFileTexture* texture = FbxCast<FbxFileTexture>(property.GetSrcObject<FbxTexture>(0));
    if (!texture) return std::string();
    return CutWorkingFolder(texture->GetFileName(), workingFolder);
}

}  // namespace

std::unique_ptr<KelvoGFX::ModelData> ImportFbxModel(const std::string& fbxPath, const std::string& workingFolder) {
    ImportObjects sdk;
    // A format of -1 lets the SDK detect the file format itself.
    if (!sdk.importer->Initialize(fbxPath.c_str(), -1, sdk.manager->GetIOSettings())) return nullptr;
    if (!sdk.importer->Import(sdk.scene)) return nullptr;
    auto model = std::make_unique<KelvoGFX::ModelData>(fbxPath);
    std::vector<std::string> names;
    FbxNode* root = sdk.scene->GetRootNode();
    // The root gets no record of its own; a scene without a root gives an empty model.
    for (int i = 0; root && i < root->GetChildCount(); ++i) ImportFbxNode(root->GetChild(i), *model, names, workingFolder);
    return model;
}

// names holds the path from the first level down to this node. It is pushed here and popped at the
// end, so a sibling again starts from the parent's path; an early return in between would break
// that. Node b below a is named \a\b.
void ImportFbxNode(FbxNode* node, KelvoGFX::ModelData& model, std::vector<std::string>& names,
                   const std::string& workingFolder) {
    if (!node) return;
    names.push_back(node->GetName());
    std::string name;
    for (const std::string& part : names) name += "\\" + part;
    auto record = std::make_unique<KelvoGFX::MeshData>(name);
    // A node without a mesh still gets a record, empty but with its transform.
    if (FbxMesh* mesh = node->GetMesh()) ExtractFbxMesh(mesh, *record, node, workingFolder);

    const FbxAMatrix& global = node->EvaluateGlobalTransform(FBXSDK_TIME_INFINITE, FbxNode::eSourcePivot, false, false);
    KMAT::Matrix4 transform;
    // Rows and columns are swapped: FBX keeps the translation in row 3, so Get(3, 0) lands in
    // transform(0, 3).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) transform(r, c) = static_cast<float>(global.Get(c, r));
    // release gives the record up to the model, so it must not be used after this line.
    model.AddMesh(record.release(), transform);

    for (int i = 0; i < node->GetChildCount(); ++i) ImportFbxNode(node->GetChild(i), model, names, workingFolder);
    names.pop_back();
}

// Either fills the whole record or leaves it untouched: everything is gathered in local vectors,
// and the appends come after the last check that can return.
void ExtractFbxMesh(FbxMesh* mesh, KelvoGFX::MeshData& record, FbxNode* node, const std::string& workingFolder) {
    const int polygonVertices = mesh->GetPolygonVertexCount();
    const int polygons = mesh->GetPolygonCount();
    if (polygonVertices != 3 * polygons) return;  // then some polygon is no triangle
    const int controlPoints = mesh->GetControlPointsCount();
    const FbxVector4* points = mesh->GetControlPoints();
    const FbxLayer* layer = mesh->GetLayer(0);
    const FbxLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
    const FbxLayerElementTangent* tangents = layer ? layer->GetTangents() : nullptr;
    const FbxLayerElementBinormal* binormals = layer ? layer->GetBinormals() : nullptr;
    const FbxLayerElementMaterial* materials = layer ? layer->GetMaterials() : nullptr;

    std::vector<KelvoGFX::ModelVertex> vertices(polygonVertices);
    for (int p = 0; p < polygons; ++p) {
        // The total above does not prove this alone: a polygon of 4 corners and one of 2 also add
        // up to 6.
        if (mesh->GetPolygonSize(p) != 3) return;
        for (int k = 0; k < 3; ++k) {
            const int c = mesh->GetPolygonVertex(p, k);
            if (c < 0 || c >= controlPoints || !points) return;
            // Serves both as the place in vertices and as the SDK's polygon vertex index, because
            // each earlier polygon has exactly three corners.
            const int at = 3 * p + k;
            KelvoGFX::ModelVertex& vertex = vertices[at];
            vertex.position = ToVector(points[c]);
            vertex.normal = ElementValue(normals, c, at);
            vertex.tangent = ElementValue(tangents, c, at);
            vertex.binormal = ElementValue(binormals, c, at);
            FbxVector2 uv;
            // Starts true so that a corner the SDK gives no UV for keeps the vertex's initial u
            // and v.
            bool unmapped = true;
            mesh->GetPolygonVertexUV(p, k, "map1", uv, unmapped);
            if (!unmapped) {
                vertex.u = static_cast<float>(uv[0]);
                // v is negated, not taken from 1: 0.25 becomes -0.25.
                vertex.v = -static_cast<float>(uv[1]);
            }
        }
        // Corners 0, 1, 2 are stored as 2, 1, 0. addTriangle then emits 3t, 3t + 2, 3t + 1, which
        // reads corners 2, 0, 1: the original winding with another starting corner. Changing only
        // one of the two places would turn the faces round.
        std::swap(vertices[3 * p], vertices[3 * p + 2]);
    }

    const int materialCount = node ? node->GetSrcObjectCount<FbxSurfaceMaterial>() : 0;
    std::vector<int32_t> counts(materialCount, 0);
    std::vector<std::vector<int>> byMaterial(materialCount);
    std::vector<int> uncounted;
    // Sorts triangles by slot while keeping their order within it. Polygons with materials 1, 0, 1
    // give the counts 1 and 2 and are written in the order 1, 0, 2.
    for (int p = 0; p < polygons; ++p) {
        const int material = MaterialOf(materials, p);
        if (material >= 0 && material < materialCount) {
            ++counts[material];
            byMaterial[material].push_back(p);
        } else {
            uncounted.push_back(p);
        }
    }
    std::vector<int32_t> indices;
    indices.reserve(polygonVertices);
    auto addTriangle = [&indices](int t) { indices.insert(indices.end(), {3 * t, 3 * t + 2, 3 * t + 1}); };
    for (const std::vector<int>& triangles : byMaterial)
        for (int t : triangles) addTriangle(t);
    // Triangles without a valid slot come after the counted runs; anywhere earlier they would
    // shift the ranges that counts describes.
    for (int t : uncounted) addTriangle(t);

    record.AppendVertices(vertices.data(), polygonVertices);
    record.AppendIndices(indices.data(), static_cast<int>(indices.size()));
    std::vector<KelvoGFX::MaterialData> records(materialCount);
    ExtractFbxMaterials(records.data(), materialCount, node, workingFolder);
    record.AppendMaterials(records.data(), counts.data(), materialCount);
}

// A missing material leaves its record at the initial values but keeps its place, so that record i
// still belongs to slot i.
void ExtractFbxMaterials(KelvoGFX::MaterialData* records, int count, FbxNode* node, const std::string& workingFolder) {
    for (int i = 0; node && i < count; ++i) {
        const FbxSurfaceMaterial* material = node->GetSrcObject<FbxSurfaceMaterial>(i);
        if (!material) continue;
        KelvoGFX::MaterialData& record = records[i];
        record.name = material->GetName();
        record.diffuse = FileTextureName(*material, "DiffuseColor", workingFolder);
        record.ambient = FileTextureName(*material, "AmbientColor", workingFolder);
        record.specular = FileTextureName(*material, "SpecularColor", workingFolder);
        record.normalMap = FileTextureName(*material, "NormalMap", workingFolder);
        const FbxProperty transparent = material->FindProperty("TransparentColor");
        // Decided by whether a texture is connected, not by the colour value.
        record.transparent = transparent.IsValid() && transparent.GetSrcObjectCount<FbxTexture>() > 0 ? 1 : 0;
    }
}
