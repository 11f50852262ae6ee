#pragma once
// The course demo's component showing a triangle mesh read from an OBJ text
// in the resource folder, optionally with its vertex and face normals drawn
// as debug lines. Prints "SUCCESS\n" or "FAILED\n" for each load.

#include <string>

#include "path.h"
#include "vector4.h"

#include "engine/component.h"
#include "zt510/objreader.h"

namespace KelvoGFX {
class iNode;
}

namespace ZT510 {

class OBJModel : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // Clears the show flags and the node, loads a name already set, gives the
    // entity a scale of 100 (unless it has it) and sets the line colour and
    // length.
    void Initialize() override;
    // Reloads when m_modelName changed (a failed name is tried once), places
    // the node at the entity's transform and draws the normals asked for.
    void PostUpdate(float dt) override;
    // Destroys the node.
    void Shutdown() override;

    // Reads "..\..\Resources\" + path, parses it and builds the node: a model
    // node by the file name when the device has one, else a mesh node with
    // the one texture "Textures/t_ship_vavazezi_d.png". A missing file
    // changes nothing and prints nothing; a file that cannot be read whole,
    // that names a vertex it lacks, or whose node the device refuses prints
    // "FAILED\n" and leaves no node.
    void Load(const KUTL::Path& path);
    // Empties the lists and destroys the node.
    void Unload();

    // The model's node in the scene; never stored.
    KelvoGFX::iNode* m_node = nullptr;
    std::string m_modelName;
    bool m_showVertexNormals = false;
    bool m_showFaceNormals = false;
    KMAT::Vector4 m_normalColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_normalLength = 0.0f;

    std::string m_loadedName;
    ObjMesh m_mesh;

private:
    void DrawNormals();
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::OBJModel)

KENG_RUNTIME_INCLUDE_FILE()
