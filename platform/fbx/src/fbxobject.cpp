#include "fbx/fbxobject.h"

#include "fbx/fbxmanager.h"

FbxObject::FbxObject(FbxManager* manager, const std::string& name, bool sceneOwned)
    : m_manager(sceneOwned ? nullptr : manager), m_name(name), m_sceneOwned(sceneOwned) {
    if (m_manager) m_manager->m_objects.insert(this);
}

FbxObject::~FbxObject() {
    if (m_manager) m_manager->m_objects.erase(this);
}

void FbxObject::Destroy() {
    if (!m_sceneOwned) delete this;
}
