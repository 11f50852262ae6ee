#pragma once
// The fixture-tree writer: a small resource tree in a folder, written the way
// the game's own content is (levels through the engine's SaveLevel, models
// with the model-file writer, hulls with the shape-file writer, pictures as
// PNG, the event project in the sound layer's format), for tests and for
// programs run on the test road.
//
// Under <root> it makes Resources\ and Game\Bin\, the working folder from
// which a program's (and the writer's engine's) "..\..\Resources\" reaches
// the tree. Everything else is written on request. The writer's levels are
// made by an engine of its own: write them while no other engine runs.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "matrix4.h"
#include "vector3.h"

#include "engine/engine.h"
#include "engine/leveldata.h"

namespace gametest {

// A convex piece by its eight corners, indexed x + 2y + 4z (bit set: the
// positive side), as a box's are.
using Corners = std::array<KMAT::Vector3, 8>;
Corners Box(KMAT::Vector3 low, KMAT::Vector3 high);

// One mesh of a model: its name (a node path "a/b/c" nests it), its corners
// and its node's transform in the file.
struct ModelPart {
    std::string mesh;
    Corners corners;
    KMAT::Matrix4 transform = KMAT::Matrix4::Identity();
};

// A model of box meshes with flat normals at a native path (folders made);
// false, with the reason on standard error, when it was not written.
bool WriteModelFile(const std::string& path, const std::vector<ModelPart>& parts);
// A shape file of one hull, named name, at a native path (folders made).
bool WriteShapeFile(const std::string& path, const std::string& name, const Corners& corners);

class FixtureTree {
public:
    // Makes root\Resources and root\Game\Bin (root a native folder).
    explicit FixtureTree(const std::string& root);

    // False when a folder could not be made (the reason was printed).
    bool Ok() const { return m_ok; }
    const std::string& Root() const { return m_root; }
    // Native paths: root\Resources, root\Resources\Levels, root\Game\Bin.
    std::string Resources() const;
    std::string Levels() const;
    std::string WorkingFolder() const;

    // Builds a level with the entities build makes (the engine's
    // CreateEntity) and writes it as Resources\Levels\<name>\<name>.xml with
    // the game-mode names and data. The engine is "Varnisk", run from the
    // working folder with the tree's levels and shapes.
    bool WriteLevel(const std::string& name, const std::vector<std::string>& gameModes,
                    const std::function<void(KENG::Engine&)>& build = nullptr,
                    const KENG::LevelData& data = KENG::LevelData());
    // An RGBA PNG of the size in one colour (0xRRGGBBAA) at Resources\<relative>
    // ('\' or '/' between folders; folders made).
    bool WritePicture(const std::string& relative, unsigned width, unsigned height, uint32_t rgba = 0xFFFFFFFFu);
    // WriteModelFile at Resources\<relative>.
    bool WriteModel(const std::string& relative, const std::vector<ModelPart>& parts);
    // WriteShapeFile at Resources\<relative>.
    bool WriteShape(const std::string& relative, const std::string& name, const Corners& corners);
    // A text file at Resources\<relative>.
    bool WriteText(const std::string& relative, const std::string& text);
    // The sound layer's fixture project ("SUNDREL_AUDIO.fev" and its banks)
    // in Resources\Audio.
    bool WriteSoundProject();
    // Resources\Shaders and the default textures beside it as links to the
    // source tree's committed ones, and Resources\Fonts to the fonts the
    // build writes there.
    bool LinkSourceResources();
    // Resources\Audio as a link to the source tree's committed sound project,
    // the game's own events, when the tree has no Audio folder yet.
    bool LinkGameSoundProject();

private:
    std::string Place(const std::string& relative) const;

    std::string m_root;
    bool m_ok = true;
};

}  // namespace gametest
