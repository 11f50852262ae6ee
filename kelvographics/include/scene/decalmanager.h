#pragma once
// The pool of decals: 512 made once, handed out from the front of the free
// list and given back to its end.

#include <vector>

#include "scene/decal.h"

namespace KelvoGFX {

class DXDevice;

class DecalManager {
public:
    static constexpr int kPoolSize = 512;

    explicit DecalManager(DXDevice* device);
    DecalManager(const DecalManager&) = delete;
    DecalManager& operator=(const DecalManager&) = delete;

    // The first free decal, set up from the description and listed in use;
    // null when all are in use.
    Decal* CreateDecal(const DecalInfo& info);
    // Back to the end of the free list when it is one of the pool's decals in
    // use; anything else changes nothing. The decal keeps its description and
    // textures until it is taken again.
    void DestroyDecal(iDecal* decal);
    // Decals in use by sort key, ascending; equal keys keep their order.
    void SortByKey();

    const std::vector<Decal*>& GetDecalsInUse() const { return m_inUse; }
    const std::vector<Decal*>& GetFreeDecals() const { return m_free; }

private:
    DXDevice* m_device;
    std::vector<Decal> m_decals;
    std::vector<Decal*> m_inUse;
    std::vector<Decal*> m_free;
};

}  // namespace KelvoGFX
