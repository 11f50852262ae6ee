#pragma once
// Base of every SDK object: a name, and an owner that releases it.

#include <string>

class FbxManager;

class FbxObject {
public:
    FbxObject(const FbxObject&) = delete;
    FbxObject& operator=(const FbxObject&) = delete;

    const char* GetName() const { return m_name.c_str(); }
    // Releases an object made with a Create call. Objects a scene holds
    // (nodes, meshes, materials, textures) go with their scene: for them
    // this does nothing.
    void Destroy();

    template <class T>
    bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }

protected:
    // A scene-owned object has no manager and is deleted by its scene.
    FbxObject(FbxManager* manager, const std::string& name, bool sceneOwned = false);
    virtual ~FbxObject();

private:
    friend class FbxManager;
    friend class FbxScene;
    FbxManager* m_manager;
    std::string m_name;
    bool m_sceneOwned;
};

// The object as a T, or null when it is not one.
template <class T>
T* FbxCast(FbxObject* object) { return dynamic_cast<T*>(object); }
template <class T>
const T* FbxCast(const FbxObject* object) { return dynamic_cast<const T*>(object); }
