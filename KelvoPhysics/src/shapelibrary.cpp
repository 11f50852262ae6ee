/*
 * Keeps lists of shapes by group name and owns them. The constructor loads the files its folder
 * watcher lists, and Update loads again those reported as added, modified or moved. Shapes can
 * also be added or created directly, and they end up in the same lists. A reload deletes the
 * group's shapes, so pointers to them must be fetched again afterwards.
 */
#include "shapelibrary.h"

#include <cstdio>

#include "shapebox.h"
#include "shapefile.h"
#include "shapemesh.h"
#include "shapesphere.h"
#include "win32/sleep.h"

namespace KPHY {

ShapeLibrary::ShapeLibrary(const KUTL::Path& folder, int reloadDelayMs)
    : m_watcher(folder, true), m_reloadDelayMs(reloadDelayMs) {
    const std::vector<KUTL::Path> files = m_watcher.GetFiles();
    for (const KUTL::Path& file : files) LoadFile(file, false);
}

// Also deletes shapes handed to AddShape, so a shape must be added only once and never deleted by
// the caller.
ShapeLibrary::~ShapeLibrary() {
    for (auto& [name, shapes] : m_shapes)
        for (ShapeBase* shape : shapes) delete shape;
}

bool ShapeLibrary::Update() {
    bool taken = false;
    KUTL::FileChange change;
    while (m_watcher.GetNextChange(change)) {
        // Set for any change, including kinds that load nothing, so true does not mean that shapes
        // were replaced.
        taken = true;
        // A file moved into place (written under another name, then renamed)
        // is new content at m_path.
        if (change.m_kind == KUTL::FileChange::ADDED || change.m_kind == KUTL::FileChange::MODIFIED ||
            change.m_kind == KUTL::FileChange::MOVED) {
            // Waits before each load, on the calling thread, so several changes add up their
            // delays.
            if (m_reloadDelayMs > 0) Sleep(DWORD(m_reloadDelayMs));
            LoadFile(change.m_path, true);
        }
    }
    return taken;
}

// The file is read and parsed before the list is touched, so a file that fails to load leaves the
// group's present shapes in use.
bool ShapeLibrary::LoadFile(const KUTL::Path& path, bool reload) {
    ShapeFile file;
    if (!ShapeFile::ReadBytes(path, m_readBuffer) || !file.Parse(m_readBuffer.data(), m_readBuffer.size())) {
        std::printf("Failed to load shape: %s\n", path.GetFullPath().c_str());
        std::fflush(stdout);
        return false;
    }

    const std::string name = ShapeFile::GroupName(path);
    std::vector<ShapeBase*>& list = m_shapes[name];
    if (reload) {
        m_reloadedNames.push_back(name);
        for (ShapeBase* shape : list) delete shape;
        list.clear();
    }
    list.reserve(list.size() + file.m_hulls.size());
    for (ShapeFile::Hull& hull : file.m_hulls) {
        ShapeMesh* mesh = new ShapeMesh();
        mesh->m_name = std::move(hull.m_name);
        mesh->m_points = std::move(hull.m_points);
        mesh->m_triangles = std::move(hull.m_triangles);
        // Must come after the points and triangles are moved in, since it derives the search data
        // from them.
        mesh->Finalize();
        list.push_back(mesh);
    }
    return true;
}

// Returns null for an unknown name, and unlike operator[] adds no empty list.
const std::vector<ShapeBase*>* ShapeLibrary::FindShapes(const std::string& name) const {
    auto it = m_shapes.find(name);
    return it == m_shapes.end() ? nullptr : &it->second;
}

void ShapeLibrary::AddShape(const std::string& name, ShapeBase* shape) { m_shapes[name].push_back(shape); }

ShapeSphere* ShapeLibrary::CreateSphere(float radius, const KMAT::Matrix4& localTransform) {
    ShapeSphere* sphere = new ShapeSphere(radius);
    sphere->m_localTransform = localTransform;
    sphere->Finalize();
    // The next number serves as the group name. The library owns the sphere from here on, and the
    // caller only borrows it.
    AddShape(std::to_string(m_nextShapeNumber++), sphere);
    return sphere;
}

ShapeBox* ShapeLibrary::CreateBox(const KMAT::Vector3& halfExtents, const KMAT::Matrix4& localTransform) {
    ShapeBox* box = new ShapeBox(halfExtents);
    // Set before Finalize, which reads the box's center from it.
    box->m_localTransform = localTransform;
    box->Finalize();
    AddShape(std::to_string(m_nextShapeNumber++), box);
    return box;
}

}  // namespace KPHY
