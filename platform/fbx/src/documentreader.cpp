/*
 * Builds a Document from the generic record tree of an FBX file. FromRecords hands the tree to an
 * Interpreter, which turns the children of the Objects section into models, meshes, materials and
 * textures and notes under which id each can be found. It then follows the Connections section to
 * join them by id, and finally copies the models into a node tree from the roots down. These steps
 * depend on that order, because a connection to an id not yet registered is dropped and a node is
 * copied together with its links. Failure leaves an empty document and a message.
 */
#include <algorithm>
#include <map>
#include <set>

#include "documentrecords.h"

namespace fbxfile {

namespace {

// "name\0\1Class" (binary) or "Class::name" (ASCII): the name alone.
std::string ObjectName(const std::string& stored) {
    // The length 2 is needed because the separator starts with a zero byte, which would otherwise
    // end the string. "Cube\0\1Model" gives "Cube" and "Model::Cube" gives "Cube" too. Only the
    // first "::" splits, so "Model::a::b" gives "a::b".
    const size_t binary = stored.find(std::string("\0\1", 2));
    if (binary != std::string::npos) return stored.substr(0, binary);
    const size_t ascii = stored.find("::");
    if (ascii != std::string::npos) return stored.substr(ascii + 2);
    return stored;
}

// Takes a null pointer as well, so the result of Child can be passed on untested. An absent
// record, an empty one and one whose first value is no string all give an empty string.
std::string Text(const Record* record) {
    return record && !record->values.empty() && record->values[0].IsString() ? record->values[0].text : "";
}

// Several spellings share one mode. An absent or unknown name ends as eNone rather than as an
// error.
FbxLayerElement::EMappingMode Mapping(const std::string& name) {
    if (name == "ByVertice" || name == "ByVertex" || name == "ByControlPoint") return FbxLayerElement::eByControlPoint;
    if (name == "ByPolygonVertex") return FbxLayerElement::eByPolygonVertex;
    if (name == "ByPolygon") return FbxLayerElement::eByPolygon;
    if (name == "ByEdge") return FbxLayerElement::eByEdge;
    if (name == "AllSame") return FbxLayerElement::eAllSame;
    return FbxLayerElement::eNone;
}

// An absent or unknown name counts as direct.
FbxLayerElement::EReferenceMode Reference(const std::string& name) {
    if (name == "IndexToDirect") return FbxLayerElement::eIndexToDirect;
    if (name == "Index") return FbxLayerElement::eIndex;
    return FbxLayerElement::eDirect;
}

// The numbers after a P record's name, type, label and flags.
std::vector<double> PropertyNumbers(const Record& p) {
    std::vector<double> numbers;
    // With four leading values and then 1, 2, 3 the result is {1, 2, 3}; with four values or fewer
    // it is empty. A value that is no number is left out, so later numbers move forward.
    for (size_t i = 4; i < p.values.size(); ++i) {
        double v;
        if (p.values[i].Number(v)) numbers.push_back(v);
    }
    return numbers;
}

// Extra numbers are ignored, and with fewer than three the remaining components keep their
// default.
FbxDouble3 Triple(const std::vector<double>& v) {
    FbxDouble3 t;
    for (size_t i = 0; i < 3 && i < v.size(); ++i) t[int(i)] = v[i];
    return t;
}

// A model while its links are still being gathered. Children are indices into m_models, so links
// can be recorded in any order before BuildNode copies the nodes.
struct Model {
    Node node;  // without children
    // Set for a link to the scene root as well, so a model gets one place in the hierarchy at
    // most: the first that a connection gives it.
    bool hasParent = false;
    std::vector<size_t> children;
};

class Interpreter {
public:
    explicit Interpreter(Document& document) : m_doc(document) {}
    std::string m_error;

    // The first Objects and the first Connections section count, whereas a later GlobalSettings
    // overrides an earlier one. The sections are only noted in this loop, so their order in the
    // file does not matter.
    bool Run(const std::vector<Record>& top) {
        const Record* objects = nullptr;
        const Record* connections = nullptr;
        for (const Record& record : top) {
            if (record.name == "Objects" && !objects) objects = &record;
            if (record.name == "Connections" && !connections) connections = &record;
            if (record.name == "GlobalSettings") Settings(record);
            if (record.name == "FBXHeaderExtension") m_doc.creator = Text(record.Child("Creator"));
        }
        // Without connections no model could reach the root. A missing Objects section, by
        // contrast, is accepted and yields an empty scene.
        if (!connections) return Fail("the file has no connections section");
        if (objects) {
            for (const Record& object : objects->children) {
                if (!Object(object)) return false;
            }
        }
        for (const Record& c : connections->children) {
            if (c.name == "C") Connection(c);
        }
        // Models that no chain of links ties to the root are not visited, so they do not appear in
        // the document.
        for (size_t root : m_roots) {
            Node node;
            if (!BuildNode(root, node, 1)) return false;
            m_doc.roots.push_back(std::move(node));
        }
        return true;
    }

private:
    // Tells which vector an index in m_ids refers to: m_models for Model, and the matching list in
    // m_doc for the others.
    enum class Kind { Model, Geometry, Material, Texture };

    bool Fail(const std::string& what) {
        if (m_error.empty()) m_error = "damaged FBX file: " + what;
        return false;
    }

    void Settings(const Record& settings) {
        const Record* properties = settings.Child("Properties70");
        if (!properties) return;
        for (const Record& p : properties->children) {
            if (p.values.empty() || !p.values[0].IsString()) continue;
            const std::vector<double> numbers = PropertyNumbers(p);
            // Entries without a number leave the document's default in place; if a name occurs
            // twice, the later entry wins.
            if (numbers.empty()) continue;
            if (p.values[0].text == "UpAxis") m_doc.upAxis = static_cast<int>(numbers[0]);
            if (p.values[0].text == "UnitScaleFactor") m_doc.unitScaleFactor = numbers[0];
        }
    }

    bool Object(const Record& object) {
        const bool known = object.name == "Model" || object.name == "Geometry" || object.name == "Material" ||
                           object.name == "Texture" || object.name == "ProceduralTexture" ||
                           object.name == "LayeredTexture";
        // Other object types are passed over without error. As their ids are not registered,
        // connections that name them are dropped later.
        if (!known) return true;
        int64_t id = 0;
        if (object.values.size() < 2 || !object.values[0].Integer(id) || !object.values[1].IsString()) {
            return Fail("object \"" + object.name + "\" without an id and a name");
        }
        const std::string name = ObjectName(object.values[1].text);
        if (object.name == "Model") {
            Model model;
            model.node.name = name;
            ModelProperties(object, model.node);
            // Uses the size before the push_back, which is the index the model is about to get.
            // Swapping the two lines would make the id point one past it.
            Register(id, Kind::Model, m_models.size());
            m_models.push_back(std::move(model));
        } else if (object.name == "Geometry") {
            // A geometry marked as something other than a mesh is skipped and left unregistered.
            // One without a third value, or with one that is no string, is read as a mesh.
            if (object.values.size() > 2 && object.values[2].IsString() && object.values[2].text != "Mesh") return true;
            Mesh mesh;
            mesh.name = name;
            if (!Geometry(object, mesh)) return false;
            Register(id, Kind::Geometry, m_doc.meshes.size());
            m_doc.meshes.push_back(std::move(mesh));
        } else if (object.name == "Material") {
            Material material;
            material.name = name;
            material.shadingModel = Text(object.Child("ShadingModel"));
            if (const Record* properties = object.Child("Properties70")) {
                for (const Record& p : properties->children) {
                    if (p.name != "P" || p.values.empty() || !p.values[0].IsString()) continue;
                    material.properties.push_back(Property{p.values[0].text, PropertyNumbers(p)});
                }
            }
            Register(id, Kind::Material, m_doc.materials.size());
            m_doc.materials.push_back(std::move(material));
        } else {
            Texture texture;
            texture.name = name;
            // The two other texture types are kept as well, so that links to them still resolve,
            // but no file name is read for them.
            texture.isFile = object.name == "Texture";
            if (texture.isFile) {
                texture.fileName = Text(object.Child("FileName"));
                // The record occurs under two spellings, and the second is tried when the first
                // gives nothing.
                if (texture.fileName.empty()) texture.fileName = Text(object.Child("Filename"));
                texture.relativeFileName = Text(object.Child("RelativeFilename"));
            }
            Register(id, Kind::Texture, m_doc.textures.size());
            m_doc.textures.push_back(std::move(texture));
        }
        return true;
    }

    // A later object with the same id is still stored in its list, but no connection can reach it.
    void Register(int64_t id, Kind kind, size_t index) {
        // A repeated id keeps its first object.
        m_ids.emplace(id, std::make_pair(kind, index));
    }

    void ModelProperties(const Record& object, Node& node) {
        const Record* properties = object.Child("Properties70");
        if (!properties) return;
        // Decided only after the loop, since RotationActive may come after the rotations it
        // governs. When the property is absent, the flag stays false and both rotations are
        // cleared.
        bool rotationActive = false;
        for (const Record& p : properties->children) {
            if (p.name != "P" || p.values.empty() || !p.values[0].IsString()) continue;
            const std::string& name = p.values[0].text;
            const std::vector<double> v = PropertyNumbers(p);
            // A rotation order outside 0 to 5 is ignored and the node keeps its default.
            if (name == "Lcl Translation") node.translation = Triple(v);
            else if (name == "Lcl Rotation") node.rotation = Triple(v);
            else if (name == "Lcl Scaling") node.scaling = Triple(v);
            else if (name == "PreRotation") node.preRotation = Triple(v);
            else if (name == "PostRotation") node.postRotation = Triple(v);
            else if (name == "RotationOffset") node.rotationOffset = Triple(v);
            else if (name == "RotationPivot") node.rotationPivot = Triple(v);
            else if (name == "ScalingOffset") node.scalingOffset = Triple(v);
            else if (name == "ScalingPivot") node.scalingPivot = Triple(v);
            else if (name == "RotationActive" && !v.empty()) rotationActive = v[0] != 0.0;
            else if (name == "RotationOrder" && !v.empty() && v[0] >= 0 && v[0] <= 5) node.rotationOrder = int(v[0]);
        }
        if (!rotationActive) {
            // Pre- and post-rotation only count where rotation is active.
            node.preRotation = FbxDouble3();
            node.postRotation = FbxDouble3();
        }
    }

    // Reads one layer element: its modes, a flat list of numbers grouped into vectors, and an
    // optional index list. With 2 components, {0, 0, 1, 0, 1, 1} becomes the three vectors (0, 0),
    // (1, 0) and (1, 1).
    template <class T>
    bool Element(const Record& record, const char* dataName, const char* indexName, const char* altIndexName,
                 int components, LayerElement<T>& element) {
        element.name = Text(record.Child("Name"));
        element.mapping = Mapping(Text(record.Child("MappingInformationType")));
        element.reference = Reference(Text(record.Child("ReferenceInformationType")));
        std::vector<double> data;
        const Record* dataRecord = record.Child(dataName);
        // An absent data record just leaves the element without vectors; one that is present but
        // unreadable is an error.
        if (dataRecord && (dataRecord->values.empty() || !dataRecord->values[0].Reals(data))) {
            return Fail(record.name + ": \"" + dataName + "\" is not an array of numbers");
        }
        if (data.size() % components != 0) {
            return Fail(record.name + ": \"" + dataName + "\" does not hold whole vectors");
        }
        element.direct.resize(data.size() / components);
        for (size_t i = 0; i < element.direct.size(); ++i) {
            // Sets only the first coordinates of the vector; if T has more, they keep their
            // default.
            for (int c = 0; c < components; ++c) element.direct[i][c] = data[i * components + c];
        }
        const Record* indexRecord = record.Child(indexName);
        // The index list may carry either of two names. If neither is there, the index stays
        // empty.
        if (!indexRecord) indexRecord = record.Child(altIndexName);
        if (indexRecord && (indexRecord->values.empty() || !indexRecord->values[0].Ints(element.index))) {
            return Fail(record.name + ": its index is not an array of 32-bit integers");
        }
        return true;
    }

    template <class T>
    bool Elements(const Record& geometry, const char* recordName, const char* dataName, const char* indexName,
                  const char* altIndexName, int components, std::vector<LayerElement<T>>& out) {
        std::vector<std::pair<int64_t, LayerElement<T>>> found;
        for (const Record& r : geometry.children) {
            if (r.name != recordName) continue;
            // A record without values is ordered by its position among those found so far.
            int64_t typedIndex = static_cast<int64_t>(found.size());
            if (!r.values.empty()) r.values[0].Integer(typedIndex);
            LayerElement<T> element;
            if (!Element(r, dataName, indexName, altIndexName, components, element)) return false;
            found.emplace_back(typedIndex, std::move(element));
        }
        // The order follows the typed index, not the file: records numbered 3 and 0 come out as 0,
        // then 3, at positions 0 and 1. The stable sort keeps file order between equal numbers.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [index, element] : found) out.push_back(std::move(element));
        return true;
    }

    // Fills the mesh from its record. Absent records mean empty lists, so a geometry with no
    // vertices and no polygons is accepted.
    bool Geometry(const Record& object, Mesh& mesh) {
        const std::string where = "geometry \"" + mesh.name + "\": ";
        std::vector<double> vertices;
        if (const Record* r = object.Child("Vertices"); r && (r->values.empty() || !r->values[0].Reals(vertices))) {
            return Fail(where + "its vertices are not an array of numbers");
        }
        if (vertices.size() % 3 != 0) return Fail(where + "its vertices do not hold whole points");
        mesh.controlPoints.resize(vertices.size() / 3);
        for (size_t i = 0; i < mesh.controlPoints.size(); ++i) {
            mesh.controlPoints[i] = FbxVector4(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2], 1.0);
        }
        std::vector<int> indices;
        if (const Record* r = object.Child("PolygonVertexIndex");
            r && (r->values.empty() || !r->values[0].Ints(indices))) {
            return Fail(where + "its polygon vertex index is not an array of 32-bit integers");
        }
        const int64_t points = static_cast<int64_t>(mesh.controlPoints.size());
        mesh.polygonVertices.reserve(indices.size());
        int size = 0;
        // The last corner of a polygon is stored as -(index) - 1. So {0, 1, 2, -4} is one polygon
        // of size 4 with the points 0, 1, 2 and 3.
        for (int index : indices) {
            const bool last = index < 0;
            // Widened to 64 bits first, because negating the smallest int would overflow. The
            // result cannot be negative, so comparing it with the point count is enough.
            const int64_t point = last ? -int64_t(index) - 1 : index;
            if (point >= points) {
                return Fail(where + "polygon vertex " + std::to_string(point) + " names no control point");
            }
            mesh.polygonVertices.push_back(static_cast<int>(point));
            ++size;
            if (last) {
                mesh.polygonSizes.push_back(size);
                size = 0;
            }
        }
        // Corners left over after the last negative index belong to no polygon. Refusing them
        // keeps the sum of polygonSizes equal to the number of polygonVertices.
        if (size != 0) return Fail(where + "its last polygon is not closed");

        if (!Elements(object, "LayerElementNormal", "Normals", "NormalsIndex", "NormalIndex", 3, mesh.normals) ||
            !Elements(object, "LayerElementTangent", "Tangents", "TangentsIndex", "TangentIndex", 3, mesh.tangents) ||
            !Elements(object, "LayerElementBinormal", "Binormals", "BinormalsIndex", "BinormalIndex", 3,
                      mesh.binormals) ||
            !Elements(object, "LayerElementUV", "UV", "UVIndex", "UVIndex", 2, mesh.uvs)) {
            return false;
        }
        // Material elements hold indices but no vectors, so they do not go through Elements, and
        // they stay in file order.
        for (const Record& r : object.children) {
            if (r.name != "LayerElementMaterial") continue;
            MaterialElement element;
            element.mapping = Mapping(Text(r.Child("MappingInformationType")));
            const Record* materials = r.Child("Materials");
            if (materials && (materials->values.empty() || !materials->values[0].Ints(element.index))) {
                return Fail(where + "its material indices are not an array of 32-bit integers");
            }
            mesh.materials.push_back(std::move(element));
        }
        return true;
    }

    // Joins two objects from the values link type, child id, parent id and, for links to a
    // property, its name. Links that are malformed or name an unknown id are skipped, not treated
    // as damage.
    void Connection(const Record& c) {
        if (c.values.size() < 3 || !c.values[0].IsString()) return;
        int64_t child = 0, parent = 0;
        if (!c.values[1].Integer(child) || !c.values[2].Integer(parent)) return;
        const auto from = m_ids.find(child);
        if (from == m_ids.end()) return;
        const auto [kind, index] = from->second;
        // Id 0 stands for the scene root. Objects other than models need no link to it, so such
        // links are ignored.
        if (parent == 0) {
            if (kind == Kind::Model && !m_models[index].hasParent) {
                m_models[index].hasParent = true;
                m_roots.push_back(index);
            }
            return;
        }
        const auto to = m_ids.find(parent);
        if (to == m_ids.end()) return;
        const auto [parentKind, parentIndex] = to->second;
        if (parentKind == Kind::Model) {
            Model& target = m_models[parentIndex];
            // One parent per model and no link to itself. Models that form a longer loop all have
            // their parent inside it, so no root leads to them and BuildNode cannot run in
            // circles.
            if (kind == Kind::Model && index != parentIndex && !m_models[index].hasParent) {
                m_models[index].hasParent = true;
                target.children.push_back(index);
            } else if (kind == Kind::Geometry && target.node.mesh < 0) {
                // A negative index means no mesh yet, so the first geometry linked to a model is
                // the one it keeps.
                target.node.mesh = static_cast<int>(index);
            } else if (kind == Kind::Material) {
                // The order of the connections becomes the order of the node's material list, so
                // they must be handled in file order.
                target.node.materials.push_back(static_cast<int>(index));
            }
        } else if (parentKind == Kind::Material && kind == Kind::Texture && c.values[0].text == "OP" &&
                   c.values.size() > 3 && c.values[3].IsString()) {
            // The fourth value names the material property that the texture drives, and is kept
            // with the link.
            m_doc.materials[parentIndex].textures.push_back(TextureLink{c.values[3].text, static_cast<int>(index)});
        }
    }

    // Copies a model and, recursively, its children into out. The roots count as depth 1, and the
    // limit also bounds how deep this recursion goes.
    bool BuildNode(size_t index, Node& out, int depth) {
        if (depth > kMaxNodeDepth) {
            return Fail("the node hierarchy is deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        }
        out = m_models[index].node;
        for (size_t child : m_models[index].children) {
            Node node;
            if (!BuildNode(child, node, depth + 1)) return false;
            out.children.push_back(std::move(node));
        }
        return true;
    }

    Document& m_doc;
    // Maps an object's id to its kind and its index. Indices are stored rather than pointers
    // because the vectors grow while objects are read.
    std::map<int64_t, std::pair<Kind, size_t>> m_ids;
    std::vector<Model> m_models;
    std::vector<size_t> m_roots;
};

}  // namespace

// The document is reset first so that nothing from earlier use remains, and again on failure so
// that no half-built scene is handed back. The error string is written only on failure.
bool FromRecords(const std::vector<Record>& records, Document& document, std::string& error) {
    document = Document();
    Interpreter interpreter(document);
    if (!interpreter.Run(records)) {
        error = interpreter.m_error;
        document = Document();
        return false;
    }
    return true;
}

}  // namespace fbxfile
