/*
 * Turns a validated document into the top-level records of an FBX file; encoding those records to
 * bytes or text happens elsewhere. A Builder runs once per call: it writes header and settings,
 * hands out ids for meshes, materials and textures, then builds the object records. Links between
 * objects are gathered in a separate connection list while those records are built. The model
 * count is known only after the node tree has been walked, so Definitions is filled after the
 * objects yet placed before them in the result. Document indices are used here without range
 * checks.
 */
#include <algorithm>
#include <cstdint>

#include "documentrecords.h"

namespace fbxfile {

namespace {

// "ByVertice" is the spelling FBX files use for per-control-point data. Modes not listed here end
// as "NoMappingInformation".
const char* MappingName(FbxLayerElement::EMappingMode mode) {
    switch (mode) {
        case FbxLayerElement::eByControlPoint: return "ByVertice";
        case FbxLayerElement::eByPolygonVertex: return "ByPolygonVertex";
        case FbxLayerElement::eByPolygon: return "ByPolygon";
        case FbxLayerElement::eByEdge: return "ByEdge";
        case FbxLayerElement::eAllSame: return "AllSame";
        default: return "NoMappingInformation";
    }
}

// eDirect has no case of its own: it takes the default branch, as would a value outside the enum.
const char* ReferenceName(FbxLayerElement::EReferenceMode mode) {
    switch (mode) {
        case FbxLayerElement::eIndex: return "Index";
        case FbxLayerElement::eIndexToDirect: return "IndexToDirect";
        default: return "Direct";
    }
}

// Makes one entry of a Properties70 list. Four strings come first (name, type, label and an empty
// flags field), so the actual values start at the fifth position; P("UpAxis", "int", "Integer", 1)
// yields five values in all.
Record P(const std::string& name, const std::string& type, const std::string& label, std::vector<Value> values) {
    Record p("P", {Value::String(name), Value::String(type), Value::String(label), Value::String("")});
    for (Value& v : values) p.values.push_back(std::move(v));
    return p;
}

Record P3(const std::string& name, const std::string& type, const std::string& label, const FbxDouble3& v) {
    return P(name, type, label, {Value::Double(v[0]), Value::Double(v[1]), Value::Double(v[2])});
}

// Compares exactly, without a tolerance, because it decides whether a value may be left out of the
// file. Even 1e-300 counts as set and is written, while -0.0 counts as zero.
bool IsZero(const FbxDouble3& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

// Good for a single Build: that call moves the object and connection records out, and the ids and
// the model count would carry on from their old values. It keeps a reference to the document,
// which must therefore outlive it.
class Builder {
public:
    Builder(const Document& document, bool binaryNames, uint32_t version)
        : m_doc(document), m_binaryNames(binaryNames), m_version(version) {}

    std::vector<Record> Build() {
        std::vector<Record> top;
        // References into top last only until the next record is appended, since the vector may
        // then move its elements. That is why each section is completed before the following one
        // is started.
        Record& header = top.emplace_back("FBXHeaderExtension");
        header.Add(Record("FBXHeaderVersion", {Value::Int(1003)}));
        header.Add(Record("FBXVersion", {Value::Int(static_cast<int32_t>(m_version))}));
        if (!m_doc.creator.empty()) header.Add(Record("Creator", {Value::String(m_doc.creator)}));

        Record& settings = top.emplace_back("GlobalSettings");
        settings.Add(Record("Version", {Value::Int(1000)}));
        Record& settingsProperties = settings.Add(Record("Properties70"));
        const int up = m_doc.upAxis;
        // The front axis follows from the up axis. With up 2 (Z) the front is axis 1 with sign -1;
        // with up 1 (Y) it is axis 2 with sign 1. The coordinate axis stays 0 in both cases.
        const int front = up == 2 ? 1 : 2;
        auto integer = [](const char* name, int v) { return P(name, "int", "Integer", {Value::Int(v)}); };
        settingsProperties.Add(integer("UpAxis", up));
        settingsProperties.Add(integer("UpAxisSign", 1));
        settingsProperties.Add(integer("FrontAxis", front));
        settingsProperties.Add(integer("FrontAxisSign", up == 2 ? -1 : 1));
        settingsProperties.Add(integer("CoordAxis", 0));
        settingsProperties.Add(integer("CoordAxisSign", 1));
        settingsProperties.Add(P("UnitScaleFactor", "double", "Number", {Value::Double(m_doc.unitScaleFactor)}));

        // These ids are needed before the records that refer to them: AddModel links to materials,
        // and MaterialRecord links to textures, whose own records come later. The first mesh gets
        // 1001000, the second 1002000.
        for (size_t i = 0; i < m_doc.meshes.size(); ++i) m_meshIds.push_back(NewId());
        for (size_t i = 0; i < m_doc.materials.size(); ++i) m_materialIds.push_back(NewId());
        for (size_t i = 0; i < m_doc.textures.size(); ++i) m_textureIds.push_back(NewId());

        for (size_t i = 0; i < m_doc.meshes.size(); ++i) m_objects.Add(Geometry(m_doc.meshes[i], m_meshIds[i]));
        // Parent id 0 is the scene root in FBX; it has no Model record of its own.
        for (const Node& node : m_doc.roots) AddModel(node, 0);
        for (size_t i = 0; i < m_doc.materials.size(); ++i) m_objects.Add(MaterialRecord(i));
        for (size_t i = 0; i < m_doc.textures.size(); ++i) m_objects.Add(TextureRecord(i));

        Record& definitions = top.emplace_back("Definitions");
        definitions.Add(Record("Version", {Value::Int(100)}));
        // m_models is final only at this point, after AddModel has visited the whole tree. Two
        // models sharing one mesh and one material give a total of 4.
        const int total = static_cast<int>(m_models + m_doc.meshes.size() + m_doc.materials.size() + m_doc.textures.size());
        definitions.Add(Record("Count", {Value::Int(total)}));
        // A kind with no objects gets no ObjectType entry at all, not one with a count of 0.
        auto type = [&definitions](const char* name, size_t count) {
            if (count == 0) return;
            Record& t = definitions.Add(Record("ObjectType", {Value::String(name)}));
            t.Add(Record("Count", {Value::Int(static_cast<int32_t>(count))}));
        };
        type("Model", m_models);
        type("Geometry", m_doc.meshes.size());
        type("Material", m_doc.materials.size());
        type("Texture", m_doc.textures.size());

        // Objects and Connections leave the builder by move and must come last, as both members
        // are empty shells afterwards.
        top.push_back(std::move(m_objects));
        top.push_back(std::move(m_connections));
        return top;
    }

private:
    // Adds first and returns the new value, so the start value is not handed out and no id equals
    // 0, which is reserved for the root.
    int64_t NewId() { return m_nextId += 1000; }

    // Joins an object's name and class. "Cube" as a Model becomes Cube, a zero byte, a one byte
    // and Model in binary form, or Model::Cube in ASCII. The separator's length is given
    // explicitly because a plain C string would end at its zero byte and lose both separator
    // bytes.
    std::string Name(const std::string& name, const char* kind) const {
        if (m_binaryNames) return name + std::string("\0\1", 2) + kind;
        return std::string(kind) + "::" + name;
    }

    // Records that child hangs below parent, in that order. "OO" joins two objects and has three
    // values; "OP" joins an object to a property of the parent, whose name then follows as a
    // fourth value.
    void Connect(const char* kind, int64_t child, int64_t parent, const std::string& property = "") {
        Record c("C", {Value::String(kind), Value::Long(child), Value::Long(parent)});
        if (!property.empty()) c.values.push_back(Value::String(property));
        m_connections.Add(std::move(c));
    }

    // Adds a node and then its subtree, depth first, so parents precede their children in Objects.
    // It recurses once per tree level, so stack use grows with the depth of the tree.
    void AddModel(const Node& node, int64_t parent) {
        const int64_t id = NewId();
        ++m_models;
        Record model("Model", {Value::Long(id), Value::String(Name(node.name, "Model")),
                               Value::String(node.mesh >= 0 ? "Mesh" : "Null")});
        model.Add(Record("Version", {Value::Int(232)}));
        Record& properties = model.Add(Record("Properties70"));
        // FBX readers ignore pre-rotation, post-rotation and a rotation order other than 0 unless
        // RotationActive is set. One of these being present is therefore enough to switch it on.
        const bool rotationActive = !IsZero(node.preRotation) || !IsZero(node.postRotation) || node.rotationOrder != 0;
        if (rotationActive) properties.Add(P("RotationActive", "bool", "", {Value::Int(1)}));
        if (node.rotationOrder != 0) properties.Add(P("RotationOrder", "enum", "", {Value::Int(node.rotationOrder)}));
        // Holds pointers into the node, not copies. Zero is the default for these six vectors, so
        // the loop leaves out those that are zero and keeps the record short.
        const std::pair<const char*, const FbxDouble3*> vectors[] = {
            {"RotationOffset", &node.rotationOffset}, {"RotationPivot", &node.rotationPivot},
            {"ScalingOffset", &node.scalingOffset},   {"ScalingPivot", &node.scalingPivot},
            {"PreRotation", &node.preRotation},       {"PostRotation", &node.postRotation},
        };
        for (const auto& [name, value] : vectors) {
            if (!IsZero(*value)) properties.Add(P3(name, "Vector3D", "Vector", *value));
        }
        // Unlike the vectors above, the three local transform parts are written even when they
        // hold their defaults.
        properties.Add(P3("Lcl Translation", "Lcl Translation", "", node.translation));
        properties.Add(P3("Lcl Rotation", "Lcl Rotation", "", node.rotation));
        properties.Add(P3("Lcl Scaling", "Lcl Scaling", "", node.scaling));
        model.Add(Record("Shading", {Value::String("T")}));
        model.Add(Record("Culling", {Value::String("CullingOff")}));
        m_objects.Add(std::move(model));

        Connect("OO", id, parent);
        // A negative mesh index means the node has no mesh. Several nodes may name the same mesh:
        // its single Geometry record then gets one connection for each of them.
        if (node.mesh >= 0) Connect("OO", m_meshIds[node.mesh], id);
        // The order of these connections carries meaning: the numbers in a mesh's material element
        // select among the node's materials by position. Sorting them or dropping repeats would
        // give polygons the wrong material.
        for (int slot : node.materials) Connect("OO", m_materialIds[slot], id);
        for (const Node& child : node.children) AddModel(child, id);
    }

    // Writes one layer element with its values flattened into a single array. Only the first
    // components numbers of each entry are kept: two normals with components 3 become six doubles,
    // and two UVs with components 2 become four.
    template <class T>
    static void AddElement(Record& geometry, const char* recordName, const char* dataName, const char* indexName,
                           int typedIndex, const LayerElement<T>& element, int components) {
        Record& r = geometry.Add(Record(recordName, {Value::Int(typedIndex)}));
        r.Add(Record("Version", {Value::Int(101)}));
        r.Add(Record("Name", {Value::String(element.name)}));
        r.Add(Record("MappingInformationType", {Value::String(MappingName(element.mapping))}));
        r.Add(Record("ReferenceInformationType", {Value::String(ReferenceName(element.reference))}));
        std::vector<double> data;
        data.reserve(element.direct.size() * components);
        for (const T& v : element.direct) {
            for (int c = 0; c < components; ++c) data.push_back(v[c]);
        }
        r.Add(Record(dataName, {Value::DoubleArray(std::move(data))}));
        // The index record is written for a non-direct element even when its index is empty, so
        // the reference mode and the records present agree. A direct element gets one only if it
        // carries an index.
        if (!element.index.empty() || element.reference != FbxLayerElement::eDirect) {
            r.Add(Record(indexName, {Value::IntArray(std::vector<int64_t>(element.index.begin(), element.index.end()))}));
        }
    }

    // Builds a mesh's record: points, polygons, then the layer elements, and last the Layer
    // records that tie the elements together by number. It adds no connections; those come from
    // the nodes using the mesh.
    Record Geometry(const Mesh& mesh, int64_t id) const {
        Record g("Geometry", {Value::Long(id), Value::String(Name(mesh.name, "Geometry")), Value::String("Mesh")});
        std::vector<double> vertices;
        vertices.reserve(mesh.controlPoints.size() * 3);
        // Control points have four components, but the file holds x, y and z only.
        for (const FbxVector4& p : mesh.controlPoints) vertices.insert(vertices.end(), {p[0], p[1], p[2]});
        g.Add(Record("Vertices", {Value::DoubleArray(std::move(vertices))}));
        std::vector<int64_t> indices(mesh.polygonVertices.begin(), mesh.polygonVertices.end());
        size_t at = 0;
        // Polygon ends are marked in the index list itself, so sizes need no record of their own.
        // Sizes 3 and 4 move at to 3 and then 7, marking entries 2 and 6; a triangle 0, 1, 2 is
        // stored as 0, 1, -3. Each size must be at least 1 and their sum must fit the list, or at
        // - 1 falls outside it.
        for (int size : mesh.polygonSizes) {
            at += static_cast<size_t>(size);
            indices[at - 1] = ~indices[at - 1];  // the polygon's last vertex, stored as -(i + 1)
        }
        g.Add(Record("PolygonVertexIndex", {Value::IntArray(std::move(indices))}));
        g.Add(Record("GeometryVersion", {Value::Int(124)}));
        for (size_t i = 0; i < mesh.normals.size(); ++i) {
            AddElement(g, "LayerElementNormal", "Normals", "NormalsIndex", int(i), mesh.normals[i], 3);
        }
        for (size_t i = 0; i < mesh.binormals.size(); ++i) {
            AddElement(g, "LayerElementBinormal", "Binormals", "BinormalsIndex", int(i), mesh.binormals[i], 3);
        }
        for (size_t i = 0; i < mesh.tangents.size(); ++i) {
            AddElement(g, "LayerElementTangent", "Tangents", "TangentsIndex", int(i), mesh.tangents[i], 3);
        }
        for (size_t i = 0; i < mesh.uvs.size(); ++i) {
            AddElement(g, "LayerElementUV", "UV", "UVIndex", int(i), mesh.uvs[i], 2);
        }
        // Material elements do not go through AddElement because they have no direct values: the
        // index array holds slots into the materials connected to the node.
        for (size_t i = 0; i < mesh.materials.size(); ++i) {
            const MaterialElement& element = mesh.materials[i];
            Record& r = g.Add(Record("LayerElementMaterial", {Value::Int(int(i))}));
            r.Add(Record("Version", {Value::Int(101)}));
            r.Add(Record("Name", {Value::String("")}));
            r.Add(Record("MappingInformationType", {Value::String(MappingName(element.mapping))}));
            r.Add(Record("ReferenceInformationType", {Value::String("IndexToDirect")}));
            r.Add(Record("Materials", {Value::IntArray(std::vector<int64_t>(element.index.begin(), element.index.end()))}));
        }
        // Layer i groups the i-th element of each kind, so the longest list sets the number of
        // layers. One normal set and two UV sets give two layers, the second listing just the UVs.
        const size_t layers = std::max({mesh.normals.size(), mesh.binormals.size(), mesh.tangents.size(),
                                        mesh.uvs.size(), mesh.materials.size()});
        for (size_t i = 0; i < layers; ++i) {
            Record& layer = g.Add(Record("Layer", {Value::Int(int(i))}));
            layer.Add(Record("Version", {Value::Int(100)}));
            auto entry = [&layer, i](const char* type, size_t count) {
                if (i >= count) return;
                Record& e = layer.Add(Record("LayerElement"));
                e.Add(Record("Type", {Value::String(type)}));
                e.Add(Record("TypedIndex", {Value::Int(int(i))}));
            };
            entry("LayerElementNormal", mesh.normals.size());
            entry("LayerElementBinormal", mesh.binormals.size());
            entry("LayerElementTangent", mesh.tangents.size());
            entry("LayerElementMaterial", mesh.materials.size());
            entry("LayerElementUV", mesh.uvs.size());
        }
        return g;
    }

    // Besides building the record, this connects the material's textures to the properties they
    // drive. The texture ids already exist, though the texture records are built later.
    Record MaterialRecord(size_t i) {
        const Material& material = m_doc.materials[i];
        Record m("Material", {Value::Long(m_materialIds[i]), Value::String(Name(material.name, "Material")),
                              Value::String("")});
        m.Add(Record("Version", {Value::Int(102)}));
        m.Add(Record("ShadingModel", {Value::String(material.shadingModel)}));
        m.Add(Record("MultiLayer", {Value::Int(0)}));
        Record& properties = m.Add(Record("Properties70"));
        for (const Property& property : material.properties) {
            std::vector<Value> values;
            for (double v : property.values) values.push_back(Value::Double(v));
            // The type is chosen from the number of values alone: three make a Color, one a
            // Number, any other count a Vector.
            const char* type = property.values.size() == 3 ? "Color" : property.values.size() == 1 ? "Number" : "Vector";
            properties.Add(P(property.name, type, "", std::move(values)));
        }
        for (const TextureLink& link : material.textures) {
            Connect("OP", m_textureIds[link.texture], m_materialIds[i], link.property);
        }
        return m;
    }

    // A procedural texture differs from a file texture in its record name and class, and it
    // carries no file names.
    Record TextureRecord(size_t i) const {
        const Texture& texture = m_doc.textures[i];
        const char* kind = texture.isFile ? "Texture" : "ProceduralTexture";
        Record t(kind, {Value::Long(m_textureIds[i]), Value::String(Name(texture.name, kind)), Value::String("")});
        t.Add(Record("Type", {Value::String("TextureVideoClip")}));
        t.Add(Record("Version", {Value::Int(202)}));
        t.Add(Record("TextureName", {Value::String(Name(texture.name, kind))}));
        if (texture.isFile) {
            t.Add(Record("FileName", {Value::String(texture.fileName)}));
            t.Add(Record("RelativeFilename", {Value::String(texture.relativeFileName)}));
        }
        return t;
    }

    const Document& m_doc;
    bool m_binaryNames;
    uint32_t m_version;
    int64_t m_nextId = 1000000;
    // Counted during the walk because nodes form a tree, whose size no single vector gives.
    size_t m_models = 0;
    // Each list runs parallel to the document's vector of the same kind, so a document index also
    // finds the id.
    std::vector<int64_t> m_meshIds, m_materialIds, m_textureIds;
    Record m_objects{"Objects"};
    Record m_connections{"Connections"};
};

}  // namespace

std::vector<Record> ToRecords(const Document& document, bool binaryNames, uint32_t version) {
    return Builder(document, binaryNames, version).Build();
}

}  // namespace fbxfile
