#pragma once
// Owns every shape of a physics world: the hull lists read from the shape files
// below a folder (one list per file base name, re-read when a file changes) and
// the procedural boxes and spheres made at run time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "folderwatcher.h"
#include "matrix4.h"
#include "path.h"
#include "vector3.h"

namespace KPHY {

class ShapeBase;
class ShapeBox;
class ShapeSphere;

class ShapeLibrary {
public:
    static constexpr const char* DEFAULT_FOLDER = "..\\..\\Resources\\Shapes";
    static constexpr int DEFAULT_RELOAD_DELAY_MS = 1000;

    // Watches the folder and its sub-tree and loads every file found there,
    // whatever its extension, as a first load. `reloadDelayMs` is how long Update
    // waits before it re-reads an added or modified file, so its writer can finish.
    explicit ShapeLibrary(const KUTL::Path& folder = DEFAULT_FOLDER,
                          int reloadDelayMs = DEFAULT_RELOAD_DELAY_MS);
    ~ShapeLibrary();
    ShapeLibrary(const ShapeLibrary&) = delete;
    ShapeLibrary& operator=(const ShapeLibrary&) = delete;

    // Takes every pending change: added or modified files are re-read after the
    // reload delay (on this thread); removed files are ignored and keep their list.
    // True when any change was taken.
    bool Update();

    // Reads one shape file into the list named after its base name. A first load
    // appends to the list; a reload replaces its shapes and records the name in
    // m_reloadedNames. A file that cannot be opened or is damaged prints
    // "Failed to load shape: %s\n", changes nothing and returns false.
    bool LoadFile(const KUTL::Path& path, bool reload);

    // The list stored under a name, or null.
    const std::vector<ShapeBase*>* FindShapes(const std::string& name) const;
    // Appends to the list under the name (created when new); the library owns the shape.
    void AddShape(const std::string& name, ShapeBase* shape);

    // Procedural shapes, finalized, stored under "0", "1", ... (one numbering for
    // both); they live until the library is destroyed.
    ShapeSphere* CreateSphere(float radius, const KMAT::Matrix4& localTransform);
    ShapeBox* CreateBox(const KMAT::Vector3& halfExtents, const KMAT::Matrix4& localTransform);

    const std::map<std::string, std::vector<ShapeBase*>>& GetShapes() const { return m_shapes; }

private:
    std::map<std::string, std::vector<ShapeBase*>> m_shapes;
    int m_nextShapeNumber = 0;
    std::vector<uint8_t> m_readBuffer;  // grows to the largest file read, never shrinks
    KUTL::FolderWatcher m_watcher;
    int m_reloadDelayMs;

public:
    // Names of the lists re-read since the owner last collected (and emptied) them.
    std::vector<std::string> m_reloadedNames;
};

}  // namespace KPHY
