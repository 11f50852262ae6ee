#include "fbx/fbxmanager.h"

#include "fbx/fbxiosettings.h"

FbxManager* FbxManager::Create() { return new FbxManager(); }

void FbxManager::Destroy() { delete this; }

FbxManager::~FbxManager() {
    // Whatever the caller left alive goes with the manager.
    while (!m_objects.empty()) {
        FbxObject* object = *m_objects.begin();
        object->Destroy();
    }
}

FbxIOSettings* FbxIOSettings::Create(FbxManager* manager, const char* name) {
    return new FbxIOSettings(manager, name ? name : "");
}
