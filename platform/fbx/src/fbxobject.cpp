/*
 * Ties objects to their manager: construction registers them, destruction removes them.
 * Scene-owned objects have no manager and ignore Destroy, as their scene frees them.
 */
#include "fbx/fbxobject.h"

#include "fbx/fbxiosettings.h"
#include "fbx/fbxmanager.h"

FbxObject::FbxObject(FbxManager* manager, const std::string& name, bool sceneOwned)
    : m_manager(sceneOwned ? nullptr : manager), m_name(name), m_sceneOwned(sceneOwned) {
    if (m_manager) m_manager->m_objects.insert(this);
}

FbxObject::~FbxObject() {
    if (!m_manager) return;
    m_manager->m_objects.erase(this);
    // Keeps the manager from holding a pointer to deleted settings.
    if (static_cast<FbxObject*>(m_manager->GetIOSettings()) == this) m_manager->SetIOSettings(nullptr);
}

void FbxObject::Destroy() {
    if (!m_sceneOwned) delete this;
}
