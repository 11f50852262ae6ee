#pragma once
// The graphics library's one cache of loaded and shared resources, keyed by
// the name relative to "..\..\Resources\" with ASCII letters lowered and '/'
// turned into '\' (texture names also have every run of separators made one
// '\'). Getters return the cached resource or create, load and cache it.
// Resources handed back during a frame are destroyed after the next
// successful present; changed files are reloaded at the start of every
// rendered frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/d3d9types.h"
#include "device/gresult.h"
#include "folderwatcher.h"
#include "kelvopointer.h"
#include "resources/ifont.h"
#include "resources/iresource.h"

namespace KelvoGFX {

class AnimationSet;
class DXDevice;
class TextureAnimationInfo;
class Texture;
class RenderTarget;
class BackBuffer;
class CubeMap;
class PixelShader;
class VertexShader;
class Material;
class Model;
class ParticleSystemResource;

class ResourceManager {
public:
    explicit ResourceManager(DXDevice* device);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Makes the built-in entries ("__default__.png", "__normalmap__.png",
    // "__normal_noise__.png", registered even when their files are missing,
    // "__default_material__", and the unit models "__default_cube__" and
    // "__default_quad__"), then starts watching the resource folder
    // for changes. Always 0.
    GRESULT Initialize();
    // Destroys every cached resource, one class after another (particle
    // effects, models, materials, fonts, textures, pixel shaders, vertex
    // shaders), each in key order; one still held elsewhere gets the warning
    // "Warning: Resource deleted before all references were resolved!".
    void ShutDown();

    // The key of a name: ASCII letters lowered, '/' turned into '\'.
    static std::string MakeKey(const std::string& name);
    // A texture's name: every run of '\' and '/' made one '\'.
    static std::string CollapseSeparators(const std::string& name);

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
    // Wraps the object in a new owning pointer and caches it under the
    // name's key, unless the key is taken: the entry there stays, and the new
    // pointer is returned uncached.
    template <typename T>
    KUTL::KelvoPointer<T> Add(const std::string& name, T* object) {
        KUTL::KelvoPointer<T> pointer(object);
        m_cache.emplace(MakeKey(name), pointer);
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

    // The model of the file "..\..\Resources\" + name, loaded and cached;
    // empty (and nothing cached) unless the file exists with the extension
    // "kmb" in any case. A file that cannot be read gives an empty model.
    KUTL::KelvoPointer<Model> GetModel(const std::string& name);
    // An empty model under a new name; empty when the name is taken.
    KUTL::KelvoPointer<Model> CreateModel(const std::string& name);

    // The font cached as "_FONT_" + name + "_", taken back from the release
    // list when it was handed back; else a new Font loaded from
    // "Fonts\" + name + ".DAT" and ".png" and cached, whether or not it
    // loaded.
    KUTL::KelvoPointer<iFont> GetFont(const std::string& name);

    // The animation set read from the file at the name itself (relative to
    // the working folder), cached even when empty; the cache keeps it alive.
    // Null when the name is taken by a resource of another kind.
    AnimationSet* GetAnimSet(const std::string& name);
    // The effect file "..\..\Resources\" + name, read and cached also when
    // it is missing or unreadable, so that fixing the file reloads it.
    KUTL::KelvoPointer<ParticleSystemResource> GetParticleSystemResource(const std::string& name);
    // The ".atx" description below the resource folder; empty (and nothing
    // cached) when the file is missing or cannot be read.
    KUTL::KelvoPointer<TextureAnimationInfo> GetTextureAnimationInfo(const std::string& name);

    // The texture of "..\..\Resources\" + name (separator runs collapsed).
    // A file that does not load gives "Warning: Could not load texture!
    // \"%s\"\n" with its path and the "__DEFAULT__.png" entry; it is not
    // cached, so the next request tries again.
    KUTL::KelvoPointer<Texture> GetTexture(const std::string& name);
    // A new target, cached under a generated name of 15 capitals that no
    // live target shares.
    KUTL::KelvoPointer<RenderTarget> CreateRenderTarget(unsigned width, unsigned height, D3DFORMAT format);
    // A new back buffer every call, cached as "__back_buffer__" while that
    // key is free.
    KUTL::KelvoPointer<BackBuffer> GetBackBuffer();
    KUTL::KelvoPointer<CubeMap> CreateCubeMap(const std::string& name, unsigned edge, D3DFORMAT format);
    // The shader compiled from "..\..\Resources\" + name, cached also when
    // it does not compile, so that fixing the file reloads it.
    KUTL::KelvoPointer<PixelShader> GetPixelShader(const std::string& name);
    KUTL::KelvoPointer<VertexShader> GetVertexShader(const std::string& name);
    // Lookup only.
    KUTL::KelvoPointer<Material> GetMaterial(const std::string& name);
    // A new material; a null or empty texture name counts as not given.
    KUTL::KelvoPointer<Material> CreateMaterial(const std::string& name, const std::string* diffuse,
                                                const std::string* ambient, const std::string* specular,
                                                const std::string* normalMap, bool transparent);
    // The getter of the name's extension, compared exactly: "psh", "vsh",
    // "png", "kmb", "atx", "pfx"; empty for any other.
    KUTL::KelvoPointer<iResource> LoadByExtension(const std::string& name);
    // LoadByExtension for every file below "..\..\Resources\" + folder
    // whose extension, lowered, is extension (given in lower case).
    void LoadDirectory(const std::string& folder, const std::string& extension);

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
    uint64_t m_targetNames = 0;
};

}  // namespace KelvoGFX
