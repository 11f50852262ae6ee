/*
 * Turns a Scene into one glTF 2.0 JSON text with the geometry embedded as a base64 data URI;
 * images stay references by file name. Materials are written first, because nodes refer to them by
 * index. Each box then appends its bytes to one shared buffer, described by a buffer view and an
 * accessor per attribute. Node objects are held back as unclosed text until every child is known.
 * The output file is opened only after all of this has succeeded, so a bad scene leaves an
 * existing file untouched.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "modelgen/scenewriters.h"

namespace modelgen {
namespace {

// Each three bytes become four digits, with '=' for the missing bytes of a short last group: the
// single byte "M" (0x4D) gives "TQ==". The cast to uint8_t keeps bytes above 127 from
// sign-extending into the rest of the chunk.
std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) chunk |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) chunk |= uint32_t(uint8_t(bytes[i + 2]));
        text += kDigits[(chunk >> 18) & 63];
        text += kDigits[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
    }
    return text;
}

// JSON string text; names are plain, but quotes and backslashes are escaped.
std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Numbers(std::initializer_list<float> values) {
    std::ostringstream text;
    text << "[";
    const char* separator = "";
    for (float v : values) {
        text << separator << v;
        separator = ",";
    }
    text << "]";
    return text.str();
}

// Copies the value in host byte order. glTF reads its buffers as little-endian, so the output
// relies on a little-endian host.
template <typename T>
void Append(std::string& buffer, const T& value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    buffer.append(raw, sizeof(T));
}

// Collects the top-level arrays as joined text. An array appears only once something was added to
// it, which matters because glTF does not allow empty ones. The map sorts the arrays by name, so
// the order of calls across arrays does not change the layout.
class Json {
public:
    // One element of a top-level array.
    void Add(const std::string& array, const std::string& object) {
        std::string& items = m_arrays[array];
        items += (items.empty() ? "" : ",\n    ") + object;
    }
    // Hands out the index the next element will have, starting at 0. It does not look at the text,
    // so each call must be matched by one Add to the same array, in the same order, or references
    // point at the wrong element.
    size_t Next(const std::string& array) { return m_counts[array]++; }
    std::string Text(const std::string& head) const {
        std::string text = "{\n  " + head;
        for (const auto& [name, items] : m_arrays) text += ",\n  " + Quote(name) + ": [\n    " + items + "\n  ]";
        return text + "\n}\n";
    }

private:
    std::map<std::string, std::string> m_arrays;
    std::map<std::string, size_t> m_counts;
};

}  // namespace

bool WriteGltfScene(const Scene& scene, const std::string& path, std::string* error) {
    Json json;
    std::string buffer;
    std::map<std::string, size_t> imageIndex, materialIndex;

    // Images and textures grow in step, so one number serves as the index in both. A file used
    // twice is listed once: two materials sharing a diffuse file both get index 0 if it came
    // first.
    auto texture = [&](const std::string& file) {
        auto found = imageIndex.find(file);
        if (found != imageIndex.end()) return found->second;
        const size_t index = json.Next("images");
        json.Add("images", "{\"uri\": " + Quote(file) + "}");
        json.Next("textures");
        json.Add("textures", "{\"source\": " + std::to_string(index) + "}");
        imageIndex[file] = index;
        return index;
    };
    for (const Material& m : scene.materials) {
        // The factors are spelled out because glTF takes a missing metallicFactor as 1, which
        // would make the surfaces metal.
        std::string object = "{\"name\": " + Quote(m.name) + ", \"pbrMetallicRoughness\": {\"baseColorFactor\": " +
                             Numbers({m.diffuseColour.x, m.diffuseColour.y, m.diffuseColour.z, 1.0f}) +
                             ", \"metallicFactor\": 0, \"roughnessFactor\": 1";
        if (!m.diffuse.empty()) object += ", \"baseColorTexture\": {\"index\": " + std::to_string(texture(m.diffuse)) + "}";
        // Closes pbrMetallicRoughness here, since normalTexture belongs to the material itself and
        // not to that block.
        object += "}";
        if (!m.normalMap.empty()) object += ", \"normalTexture\": {\"index\": " + std::to_string(texture(m.normalMap)) + "}";
        materialIndex[m.name] = json.Next("materials");
        json.Add("materials", object + "}");
    }

    // Pads before the offset is read, so that each view starts on a multiple of 4 as float data
    // needs. A box of 24 vertices and 36 indices puts its views at 0, 288, 576 and 768, and the
    // next box starts at 840.
    auto view = [&](const std::string& bytes) {
        while (buffer.size() % 4) buffer += '\0';
        const size_t index = json.Next("bufferViews");
        json.Add("bufferViews", "{\"buffer\": 0, \"byteOffset\": " + std::to_string(buffer.size()) +
                                    ", \"byteLength\": " + std::to_string(bytes.size()) + "}");
        buffer += bytes;
        return index;
    };
    // The bounds argument is ready JSON text with its own leading comma, or empty. Only positions
    // pass it, as glTF demands min and max there.
    auto accessor = [&](size_t bufferView, int componentType, size_t count, const char* type,
                        const std::string& bounds) {
        const size_t index = json.Next("accessors");
        json.Add("accessors", "{\"bufferView\": " + std::to_string(bufferView) + ", \"componentType\": " +
                                  std::to_string(componentType) + ", \"count\": " + std::to_string(count) +
                                  ", \"type\": \"" + type + "\"" + bounds + "}");
        return index;
    };

    // Node 0 is the wrapping group; scene nodes follow in table order.
    std::map<std::string, size_t> nodeIndex;
    std::map<size_t, std::string> children;
    // Slot 0 is reserved for the group and filled after the loop, so nodes.size() is always the
    // index of the node being built.
    std::vector<std::string> nodes(1);
    for (const Node& node : scene.nodes) {
        const std::string parent = ParentPath(node.path);
        size_t parentIndex = 0;
        if (!parent.empty()) {
            auto found = nodeIndex.find(parent);
            // Only earlier nodes can be found, so the table must list a parent before its
            // children.
            if (found == nodeIndex.end()) {
                if (error) *error = "the node " + node.path + " comes before its parent";
                return false;
            }
            parentIndex = found->second;
        }
        const size_t index = nodes.size();
        nodeIndex[node.path] = index;
        // Top-level nodes hang on the group: "Crate" becomes node 1 and "Crate/Lid" node 2, giving
        // children[0] = "1" and children[1] = "2".
        std::string& siblings = children[parentIndex];
        siblings += (siblings.empty() ? "" : ", ") + std::to_string(index);

        const Vec3 t = ToYUp(node.translation);
        std::string object = "{\"name\": " + Quote(LeafName(node.path)) + ", \"translation\": " + Numbers({t.x, t.y, t.z});
        // A node with a zero or negative side gets no mesh but stays in the tree, so it can still
        // carry children.
        if (node.boxSize.x > 0.0f && node.boxSize.y > 0.0f && node.boxSize.z > 0.0f) {
            const BoxMesh box = MakeBox(node.boxSize, node.uvRepeat);
            std::string positions, normals, uvs, indices;
            // The bounds start inverted so that the first point replaces them. They are taken
            // after ToYUp, because its sign change swaps the lower and upper end of an axis.
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (size_t i = 0; i < box.positions.size(); ++i) {
                const Vec3 p = ToYUp(box.positions[i]), n = ToYUp(box.normals[i]);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                for (float v : {p.x, p.y, p.z}) Append(positions, v);
                for (float v : {n.x, n.y, n.z}) Append(normals, v);
                Append(uvs, box.uvs[2 * i]);
                Append(uvs, box.uvs[2 * i + 1]);
            }
            for (unsigned short i : box.indices) Append(indices, i);
            const size_t count = box.positions.size();
            // The component types must match what was appended above: 5126 for the floats, 5123
            // for the unsigned short indices.
            const size_t position = accessor(view(positions), 5126, count, "VEC3",
                                             ", \"min\": " + Numbers({lo.x, lo.y, lo.z}) +
                                                 ", \"max\": " + Numbers({hi.x, hi.y, hi.z}));
            const size_t normal = accessor(view(normals), 5126, count, "VEC3", "");
            const size_t uv = accessor(view(uvs), 5126, count, "VEC2", "");
            const size_t index = accessor(view(indices), 5123, box.indices.size(), "SCALAR", "");
            std::string primitive = "{\"attributes\": {\"POSITION\": " + std::to_string(position) +
                                    ", \"NORMAL\": " + std::to_string(normal) +
                                    ", \"TEXCOORD_0\": " + std::to_string(uv) + "}, \"indices\": " +
                                    std::to_string(index);
            if (!node.material.empty()) {
                auto found = materialIndex.find(node.material);
                if (found == materialIndex.end()) {
                    if (error) *error = "the node " + node.path + " names no material of the scene";
                    return false;
                }
                primitive += ", \"material\": " + std::to_string(found->second);
            }
            const size_t mesh = json.Next("meshes");
            json.Add("meshes", "{\"name\": " + Quote(LeafName(node.path)) + ", \"primitives\": [" + primitive + "}]}");
            object += ", \"mesh\": " + std::to_string(mesh);
        }
        nodes.push_back(object);
    }
    nodes[0] = "{\"name\": " + Quote(scene.name);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The count test skips nodes without children, which must not carry an empty list. The
        // brace left open since the node was built is closed in the next step.
        if (children.count(i)) nodes[i] += ", \"children\": [" + children[i] + "]";
        json.Add("nodes", nodes[i] + "}");
    }
    json.Add("scenes", "{\"nodes\": [0]}");
    json.Add("buffers", "{\"byteLength\": " + std::to_string(buffer.size()) +
                            ", \"uri\": \"data:application/octet-stream;base64," + Base64(buffer) + "\"}");

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << json.Text("\"asset\": {\"version\": \"2.0\", \"generator\": \"ModelGenerator\"},\n  \"scene\": 0");
    // Closing flushes the stream first, so a write that fails late still shows in the test below.
    file.close();
    if (!file) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace modelgen
