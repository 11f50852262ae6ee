/*
 * Hands out decals from a fixed pool and takes them back, moving pointers into m_decals between a
 * free list and an in-use list. The free list works as a queue, so the decal released longest ago
 * is reused first, and CreateDecal gives null once it is empty.
 */
#include "scene/decalmanager.h"

#include <algorithm>

namespace KelvoGFX {

DecalManager::DecalManager(DXDevice* device) : m_device(device), m_decals(kPoolSize) {
    m_inUse.reserve(kPoolSize);
    m_free.reserve(kPoolSize);
    for (Decal& decal : m_decals) {
        // These pointers hold only while m_decals is not resized.
        m_free.push_back(&decal);
    }
}

Decal* DecalManager::CreateDecal(const DecalInfo& info) {
    if (m_free.empty()) {
        return nullptr;
    }
    Decal* decal = m_free.front();
    m_free.erase(m_free.begin());
    m_inUse.push_back(decal);
    decal->SetUp(info, m_device);
    return decal;
}

void DecalManager::DestroyDecal(iDecal* decal) {
    Decal* own = dynamic_cast<Decal*>(decal);
    if (own == nullptr) {
        return;
    }
    auto found = std::find(m_inUse.begin(), m_inUse.end(), own);
    if (found == m_inUse.end()) {
        return;
    }
    // Erasing in place, not swapping with the last entry, keeps the order SortByKey made.
    m_inUse.erase(found);
    m_free.push_back(own);
}

void DecalManager::SortByKey() {
    std::stable_sort(m_inUse.begin(), m_inUse.end(),
                     [](const Decal* a, const Decal* b) { return a->m_info.sortKey < b->m_info.sortKey; });
}

}  // namespace KelvoGFX
