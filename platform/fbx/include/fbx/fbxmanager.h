#pragma once
// Owner of the SDK objects made with it. Destroying the manager releases every
// object made with it that is still alive.

#include <set>

#include "fbx/fbxobject.h"

class FbxIOSettings;

class FbxManager {
public:
    static FbxManager* Create();
    void Destroy();

    void SetIOSettings(FbxIOSettings* settings) { m_ioSettings = settings; }
    FbxIOSettings* GetIOSettings() const { return m_ioSettings; }

private:
    friend class FbxObject;
    FbxManager() = default;
    ~FbxManager();

    FbxIOSettings* m_ioSettings = nullptr;
    std::set<FbxObject*> m_objects;
};
