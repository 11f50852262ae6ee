#pragma once
// The graphics library's one cache of loaded and shared resources, keyed by
// the name relative to "..\..\Resources\" with ASCII letters lowered and '/'
// turned into '\'. Resources handed back during a frame are destroyed after
// the next successful present; changed files are reloaded at the start of
// every rendered frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "folderwatcher.h"
#include "device/gresult.h"
#include "resources/ifont.h"
#include "resources/iresource.h"
#include "kelvopointer.h"

namespace KelvoGFX {

class AnimationSet;
class DXDevice;
class TextureAnimationInfo;

class ResourceManager {
public:
    explicit ResourceManager(DXDevice* device);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Starts watching the resource folder for changes. Always 0.
    GRESULT Initialize();
    // Destroys every cached resource.
    void ShutDown();

    static std::string MakeKey(const std::string& name);

    // Lookup only; counts one lookup. Empty when the key is absent or the
    // entry is not a T.
    template <typename T>
    KUTL::KelvoPointer<T> Find(const std::string& name) {
        ++m_lookups;
        auto found = m_cache.find(MakeKey(name));
        if (found == m_cache.end()) {
            return KUTL::KelvoPointer<T>();
        }
        return found->second.template DynamicCast<T>();
    }
    // Caches the object under the name's key (replacing an entry there).
    template <typename T>
    KUTL::KelvoPointer<T> Add(const std::string& name, T* object) {
        KUTL::KelvoPointer<T> pointer(object);
        m_cache[MakeKey(name)] = pointer;
        return pointer;
    }
    // Removes the entry at once; the resource lives on while others hold it.
    bool Remove(const std::string& name);
    bool Remove(const KUTL::KelvoPointer<iResource>& resource);
    // Reloads a cached resource; true (and one more reload counted) on success.
    bool Reload(const std::string& name);
    // Hot reload of every changed file the watcher reports.
    void ReloadChangedFiles();

    // Appends to the release list; destroyed by the next DeleteReleased.
    void ReleaseResource(const KUTL::KelvoPointer<iResource>& resource);
    // Destroys the resources handed back during the frame: every pointer to
    // them reads empty afterwards.
    void DeleteReleased();
    // Takes a font back from the release list; true when it was there.
    bool TakeBackReleased(const KUTL::KelvoPointer<iFont>& font);

    // True when the model file can be loaded: it exists below the resource
    // folder and its extension is "kmb" in any case.
    bool HasModelFile(const std::string& name) const;

    // A cached font ("_FONT_" + name + "_"); empty when there is none.
    KUTL::KelvoPointer<iFont> GetFont(const std::string& name);

    // The animation set read from the file at the name itself (relative to
    // the working folder), cached even when empty; the cache keeps it alive.
    // Null when the name is taken by a resource of another kind.
    AnimationSet* GetAnimSet(const std::string& name);
    // The ".atx" description below the resource folder; empty (and nothing
    // cached) when the file is missing or cannot be read.
    KUTL::KelvoPointer<TextureAnimationInfo> GetTextureAnimationInfo(const std::string& name);

    // Lookups since the last reset.
    int32_t GetLookupCount() const { return m_lookups; }
    void ResetLookupCount() { m_lookups = 0; }
    size_t GetCacheSize() const { return m_cache.size(); }
    size_t GetReleaseListSize() const { return m_releaseList.size(); }

private:
    std::map<std::string, KUTL::KelvoPointer<iResource>> m_cache;
    std::vector<KUTL::KelvoPointer<iResource>> m_releaseList;
    std::unique_ptr<KUTL::FolderWatcher> m_watcher;
    DXDevice* m_device;
    int32_t m_lookups = 0;
};

}  // namespace KelvoGFX
