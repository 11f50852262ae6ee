/*
 * Loads, creates and caches the engine's resources by name, and controls when they are destroyed.
 * The getters look in the cache first and build on a miss; the types differ in whether a failed
 * load is cached, replaced by a default or returned as an empty pointer. Initialize must run first
 * for the default textures, material and shapes to exist. Resources handed back wait in a release
 * list until DeleteReleased, and ReloadChangedFiles passes file changes on to cached entries.
 * ShutDown destroys the cache type by type.
 */
#include "resources/resourcemanager.h"

#include <cstdio>

#include "device/dxdevice.h"
#include "resources/animset.h"
#include "resources/backbuffer.h"
#include "resources/cube.h"
#include "resources/cubemap.h"
#include "resources/font.h"
#include "resources/material.h"
#include "resources/model.h"
#include "resources/particlesystemresource.h"
#include "resources/pixelshader.h"
#include "resources/quad.h"
#include "resources/rendertarget.h"
#include "resources/texture.h"
#include "resources/textureanimationinfo.h"
#include "resources/vertexshader.h"
#include "win32/sleep.h"

namespace KelvoGFX {

namespace {

const char kResourceFolder[] = "..\\..\\Resources\\";
const char kDefaultTexture[] = "__DEFAULT__.png";
const char kDeletedTooEarly[] = "Warning: Resource deleted before all references were resolved!\n";

// Changes only A to Z, independent of the locale, so other bytes in a name pass through unaltered.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// One pass of ShutDown: every entry of class T, in key order, is destroyed;
// one that a holder besides the cache still holds gets the warning.
template <class T>
void DestroyEveryEntryOf(std::map<std::string, KUTL::KelvoPointer<iResource>>& cache) {
    for (auto& entry : cache) {
        // An entry already destroyed holds null, so the cast skips it in later passes. Derived
        // classes match too: render targets and cube maps go in the Texture pass.
        if (dynamic_cast<T*>(entry.second.Get()) == nullptr) {
            continue;
        }
        if (entry.second.GetReferenceCount()->GetCount() > 1) {
            std::printf("%s", kDeletedTooEarly);
        }
        // Destroys the object but leaves the map entry, so the loop's iterators stay valid;
        // ShutDown clears the map at the end.
        entry.second.GetReferenceCount()->Release();
    }
}

}  // namespace

ResourceManager::ResourceManager(DXDevice* device) : m_device(device) {}

ResourceManager::~ResourceManager() {
    ShutDown();
}

// The order matters: the default material takes the default textures, and the cube and quad look
// up the default material in their constructors.
GRESULT ResourceManager::Initialize() {
    for (const char* name : {kDefaultTexture, "__NORMALMAP__.png", "__NORMAL_NOISE__.png"}) {
        std::string key = MakeKey(name);
        auto* texture = new Texture(key, m_device, std::string(kResourceFolder) + name);
        texture->Load();  // registered without image data when the file is missing
        texture->SetDefaultTexture(true);
        Add<Texture>(key, texture);
    }
    // With no names given, the material gets the fallback textures.
    CreateMaterial("__default_material__", nullptr, nullptr, nullptr, nullptr, false);
    Add<Model>("__default_cube__", new Cube(m_device, "__default_cube__"));
    Add<Model>("__default_quad__", new Quad(m_device, "__default_quad__"));
    m_watcher = std::make_unique<KUTL::FolderWatcher>(KUTL::Path(kResourceFolder), true);
    return GR_OK;
}

void ResourceManager::ShutDown() {
    // Done first, as the list's references would otherwise count as outside holders and set off
    // the warning.
    m_releaseList.clear();
    // Particle effects and models come first, before materials; fonts after
    // them (iFont stands for every font class).
    DestroyEveryEntryOf<ParticleSystemResource>(m_cache);
    DestroyEveryEntryOf<Model>(m_cache);
    DestroyEveryEntryOf<Material>(m_cache);
    DestroyEveryEntryOf<iFont>(m_cache);
    DestroyEveryEntryOf<Texture>(m_cache);
    DestroyEveryEntryOf<PixelShader>(m_cache);
    DestroyEveryEntryOf<VertexShader>(m_cache);
    std::fflush(stdout);
    // Drops the emptied entries together with whatever no pass matched.
    m_cache.clear();
}

// Names that differ in ASCII case or in slash direction share one key: "Fonts/A.png" becomes
// "fonts\a.png".
std::string ResourceManager::MakeKey(const std::string& name) {
    std::string key = LowerAscii(name);
    for (char& c : key) {
        if (c == '/') c = '\\';
    }
    return key;
}

// Turns a run of either slash into one backslash: "a//b/c" gives "a\b\c". The case is kept,
// because the result also goes into the file path and the texture's name.
std::string ResourceManager::CollapseSeparators(const std::string& name) {
    std::string collapsed;
    for (char c : name) {
        bool separator = c == '\\' || c == '/';
        if (!separator) {
            collapsed += c;
        } else if (collapsed.empty() || collapsed.back() != '\\') {
            collapsed += '\\';
        }
    }
    return collapsed;
}

// Gives up only the cache's reference. Other holders keep the resource alive, though it can no
// longer be found here.
bool ResourceManager::Remove(const std::string& name) {
    return m_cache.erase(LowerAscii(name)) > 0;
}

bool ResourceManager::Remove(const KUTL::KelvoPointer<iResource>& resource) {
    if (resource.Get() == nullptr) {
        return false;
    }
    return Remove(resource->GetName());
}

bool ResourceManager::Reload(const std::string& name) {
    KUTL::KelvoPointer<iResource> resource = Find<iResource>(name);
    if (resource.Get() == nullptr || !resource->Reload()) {
        return false;
    }
    // Counted only after success, so a failed attempt does not look like new content.
    resource->AddReload();
    return true;
}

void ResourceManager::ReloadChangedFiles() {
    if (!m_watcher) {
        return;
    }
    KUTL::FileChange change;
    // Drains the queue. A changed file that no cached resource stands for is also printed as a
    // failed reload.
    while (m_watcher->GetNextChange(change)) {
        // A file moved into place (saved under another name, then renamed) is
        // new content at m_path.
        if (change.m_kind != KUTL::FileChange::ADDED && change.m_kind != KUTL::FileChange::MODIFIED &&
            change.m_kind != KUTL::FileChange::MOVED) {
            continue;
        }
        Sleep(1);  // the writer gets a moment to finish
        KUTL::Path relative = change.m_path;
        // What remains is the name relative to the resource folder, the form under which file
        // resources are cached.
        if (!relative.RemovePrefix(KUTL::Path(kResourceFolder))) {
            continue;
        }
        std::printf(Reload(relative.m_path) ? "Reloaded %s\n" : "Failed to reload %s\n", change.m_path.m_path.c_str());
    }
    std::fflush(stdout);
}

// Only queues the resource, and the list's copy adds a reference; the destruction happens in
// DeleteReleased.
void ResourceManager::ReleaseResource(const KUTL::KelvoPointer<iResource>& resource) {
    m_releaseList.push_back(resource);
}

void ResourceManager::DeleteReleased() {
    for (KUTL::KelvoPointer<iResource>& element : m_releaseList) {
        // The cache and the list each hold one reference: 3 means one holder
        // besides them is left.
        if (element.GetReferenceCount()->GetCount() != 3) {
            std::printf("%s", kDeletedTooEarly);
        }
        if (element.Get() == nullptr) {
            continue;  // handed back twice, or destroyed already
        }
        // Copied, because Release destroys the object that owns the name, and the cache entry
        // still has to be found by it.
        std::string name = element->GetName();
        element.GetReferenceCount()->Release();
        m_cache.erase(MakeKey(name));
    }
    std::fflush(stdout);
    m_releaseList.clear();
}

// Compares the shared count blocks, which tells whether two pointers refer to the same object. One
// matching entry is taken out.
bool ResourceManager::TakeBackReleased(const KUTL::KelvoPointer<iFont>& font) {
    for (auto it = m_releaseList.begin(); it != m_releaseList.end(); ++it) {
        if (it->GetReferenceCount() == font.GetReferenceCount()) {
            m_releaseList.erase(it);
            return true;
        }
    }
    return false;
}

// The extension is checked in upper case, so "a.kmb" and "a.KMB" both pass if the file exists.
bool ResourceManager::HasModelFile(const std::string& name) const {
    KUTL::Path path(std::string(kResourceFolder) + name);
    std::string extension = path.GetExtension();
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension == "KMB" && path.Exists();
}

KUTL::KelvoPointer<Model> ResourceManager::GetModel(const std::string& name) {
    KUTL::KelvoPointer<Model> model = Find<Model>(name);
    if (model.Get() != nullptr) {
        return model;
    }
    // A name without a file is not cached, so the model can be found once the file appears.
    if (!HasModelFile(name)) {
        return KUTL::KelvoPointer<Model>();
    }
    // Cached also when the file proves unreadable: fixing it reloads the model.
    return Add<Model>(name, new Model(name, kResourceFolder + name, m_device));
}

KUTL::KelvoPointer<Model> ResourceManager::CreateModel(const std::string& name) {
    // Asks for iResource, so a name used by a different type of resource is refused as well.
    if (Find<iResource>(name).Get() != nullptr) {
        return KUTL::KelvoPointer<Model>();
    }
    return Add<Model>(name, new Model(m_device, name));
}

KUTL::KelvoPointer<iFont> ResourceManager::GetFont(const std::string& name) {
    // The decorated key, such as "_FONT_Small_", keeps a font apart from a resource whose plain
    // name is the same.
    std::string key = "_FONT_" + name + "_";
    KUTL::KelvoPointer<iFont> font = Find<iFont>(key);
    if (font.Get() != nullptr) {
        // A font asked for again before DeleteReleased runs must leave the list, or it would be
        // destroyed under its new user.
        TakeBackReleased(font);
        return font;
    }
    // Cached also when its files are missing or damaged (it then has no glyphs).
    return Add<iFont>(key, new Font(m_device, key, name));
}

// Returns a bare address and no reference, so the caller must not use it after the set has left
// the cache.
AnimationSet* ResourceManager::GetAnimSet(const std::string& name) {
    KUTL::KelvoPointer<AnimationSet> found = Find<AnimationSet>(name);
    if (found.Get() != nullptr) {
        return found.Get();
    }
    KUTL::KelvoPointer<AnimationSet> set = Add<AnimationSet>(name, new AnimSet(name));
    // The address is only good while the cache holds the set.
    auto cached = m_cache.find(MakeKey(name));
    // If the cache does not hold this very set, the local pointer is its last known holder and the
    // address would dangle after the return, so null is given instead.
    return cached != m_cache.end() && cached->second.GetReferenceCount() == set.GetReferenceCount() ? set.Get()
                                                                                                     : nullptr;
}

KUTL::KelvoPointer<ParticleSystemResource> ResourceManager::GetParticleSystemResource(const std::string& name) {
    KUTL::KelvoPointer<ParticleSystemResource> found = Find<ParticleSystemResource>(name);
    if (found.Get() != nullptr) {
        return found;
    }
    auto* effect = new ParticleSystemResource(name, m_device, kResourceFolder + name);
    // The result is ignored: a missing file leaves a cached effect without emitters, which Reload
    // can fill later.
    effect->Load();
    return Add<ParticleSystemResource>(name, effect);
}

KUTL::KelvoPointer<TextureAnimationInfo> ResourceManager::GetTextureAnimationInfo(const std::string& name) {
    KUTL::KelvoPointer<TextureAnimationInfo> found = Find<TextureAnimationInfo>(name);
    if (found.Get() != nullptr) {
        return found;
    }
    KUTL::Path path(std::string(kResourceFolder) + name);
    if (!path.Exists()) {
        return KUTL::KelvoPointer<TextureAnimationInfo>();
    }
    // Owned here until it has loaded, so a failed load frees it and caches nothing; the next
    // request tries again.
    auto info = std::make_unique<TextureAnimationInfo>(name);
    if (!info->Load(path)) {
        return KUTL::KelvoPointer<TextureAnimationInfo>();
    }
    return Add<TextureAnimationInfo>(name, info.release());
}

// A failed load is not cached under the requested name. The caller gets the shared default
// texture, and another request tries the file again and repeats the warning.
KUTL::KelvoPointer<Texture> ResourceManager::GetTexture(const std::string& name) {
    std::string key = CollapseSeparators(name);
    KUTL::KelvoPointer<Texture> texture = Find<Texture>(key);
    if (texture.Get() != nullptr) {
        return texture;
    }
    std::string path = kResourceFolder + key;
    auto* loaded = new Texture(key, m_device, path);
    if (!loaded->Load()) {
        std::printf("Warning: Could not load texture! \"%s\"\n", path.c_str());
        std::fflush(stdout);
        delete loaded;
        return Find<Texture>(kDefaultTexture);
    }
    return Add<Texture>(key, loaded);
}

KUTL::KelvoPointer<RenderTarget> ResourceManager::CreateRenderTarget(unsigned width, unsigned height,
                                                                     D3DFORMAT format) {
    // 15 capitals counting up from "AAAAAAAAAAAAAAA": no two targets share one.
    std::string name(15, 'A');
    uint64_t number = m_targetNames++;
    // Writes the number in base 26 from the right, with A as 0: 26 ends in "BA" and 27 in "BB".
    // Fifteen letters have room for every 64-bit value.
    for (int i = 14; i >= 0 && number > 0; --i, number /= 26) {
        name[static_cast<size_t>(i)] = static_cast<char>('A' + number % 26);
    }
    return Add<RenderTarget>(name, new RenderTarget(name, m_device, width, height, format));
}

KUTL::KelvoPointer<BackBuffer> ResourceManager::GetBackBuffer() {
    // Makes a new BackBuffer on each call instead of looking for a cached one first.
    return Add<BackBuffer>("__back_buffer__", new BackBuffer("__back_buffer__", m_device));
}

KUTL::KelvoPointer<CubeMap> ResourceManager::CreateCubeMap(const std::string& name, unsigned edge, D3DFORMAT format) {
    // If Direct3D cannot create it, the map is still handed to Add, and its GetFace returns empty
    // pointers.
    return Add<CubeMap>(name, new CubeMap(name, m_device, edge, format));
}

KUTL::KelvoPointer<PixelShader> ResourceManager::GetPixelShader(const std::string& name) {
    KUTL::KelvoPointer<PixelShader> shader = Find<PixelShader>(name);
    if (shader.Get() != nullptr) {
        return shader;
    }
    auto* created = new PixelShader(name, m_device != nullptr ? m_device->GetD3DDevice() : nullptr);
    // The result is ignored, so a shader that fails to compile is cached too. It remembers its
    // path, and saving a corrected file lets Reload compile it.
    created->Compile(kResourceFolder + name);
    return Add<PixelShader>(name, created);
}

KUTL::KelvoPointer<VertexShader> ResourceManager::GetVertexShader(const std::string& name) {
    KUTL::KelvoPointer<VertexShader> shader = Find<VertexShader>(name);
    if (shader.Get() != nullptr) {
        return shader;
    }
    auto* created = new VertexShader(name, m_device != nullptr ? m_device->GetD3DDevice() : nullptr);
    created->Compile(kResourceFolder + name);
    return Add<VertexShader>(name, created);
}

KUTL::KelvoPointer<Material> ResourceManager::GetMaterial(const std::string& name) {
    return Find<Material>(name);
}

KUTL::KelvoPointer<Material> ResourceManager::CreateMaterial(const std::string& name, const std::string* diffuse,
                                                             const std::string* ambient,
                                                             const std::string* specular,
                                                             const std::string* normalMap, bool transparent) {
    // An empty name is treated like none and leads to the fallback; passed on, it would be looked
    // up as a texture file.
    auto given = [](const std::string* textureName) {
        return textureName != nullptr && !textureName->empty() ? textureName : nullptr;
    };
    return Add<Material>(name, new Material(name, this, given(diffuse), given(ambient), given(specular),
                                            given(normalMap), transparent));
}

KUTL::KelvoPointer<iResource> ResourceManager::LoadByExtension(const std::string& name) {
    std::string extension = KUTL::Path(name).GetExtension();
    if (extension == "psh") {
        return GetPixelShader(name);
    }
    if (extension == "vsh") {
        return GetVertexShader(name);
    }
    if (extension == "png") {
        return GetTexture(name);
    }
    if (extension == "kmb") {
        return GetModel(name);
    }
    if (extension == "atx") {
        return GetTextureAnimationInfo(name);
    }
    if (extension == "pfx") {
        return GetParticleSystemResource(name);
    }
    // An empty result can therefore mean an unknown extension as well as a getter that found
    // nothing.
    return KUTL::KelvoPointer<iResource>();
}

// Uses a short-lived watcher just to list the files. The extension must be given in lower case and
// without a dot, since the file's own is lowered before comparing.
void ResourceManager::LoadDirectory(const std::string& folder, const std::string& extension) {
    KUTL::FolderWatcher watcher(KUTL::Path(kResourceFolder + folder), true);
    for (const KUTL::Path& file : watcher.GetFiles()) {
        if (LowerAscii(file.GetExtension()) != extension) {
            continue;
        }
        KUTL::Path relative = file;
        // Loads under the folder-relative name, the same form ReloadChangedFiles later looks up.
        // The returned pointers are dropped, leaving the cache to keep what was loaded.
        if (relative.RemovePrefix(KUTL::Path(kResourceFolder))) {
            LoadByExtension(relative.m_path);
        }
    }
}

}  // namespace KelvoGFX
