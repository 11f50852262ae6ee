#include "resources/resourcemanager.h"

#include <cstdio>

#include "resources/animset.h"
#include "resources/textureanimationinfo.h"

namespace KelvoGFX {

namespace {

const char kResourceFolder[] = "..\\..\\Resources\\";

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

ResourceManager::ResourceManager(DXDevice* device) : m_device(device) {}

ResourceManager::~ResourceManager() {
    ShutDown();
}

GRESULT ResourceManager::Initialize() {
    m_watcher = std::make_unique<KUTL::FolderWatcher>(KUTL::Path(kResourceFolder), true);
    return GR_OK;
}

void ResourceManager::ShutDown() {
    for (auto& entry : m_cache) {
        entry.second.GetReferenceCount()->Release();
    }
    m_cache.clear();
    m_releaseList.clear();
}

std::string ResourceManager::MakeKey(const std::string& name) {
    std::string key = LowerAscii(name);
    for (char& c : key) {
        if (c == '/') c = '\\';
    }
    return key;
}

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
    resource->AddReload();
    return true;
}

void ResourceManager::ReloadChangedFiles() {
    if (!m_watcher) {
        return;
    }
    KUTL::FileChange change;
    while (m_watcher->GetNextChange(change)) {
        // A file moved into place (saved under another name, then renamed) is
        // new content at m_path.
        if (change.m_kind != KUTL::FileChange::ADDED && change.m_kind != KUTL::FileChange::MODIFIED &&
            change.m_kind != KUTL::FileChange::MOVED) {
            continue;
        }
        KUTL::Path relative = change.m_path;
        if (!relative.RemovePrefix(KUTL::Path(kResourceFolder))) {
            continue;
        }
        std::printf(Reload(relative.m_path) ? "Reloaded %s\n" : "Failed to reload %s\n", change.m_path.m_path.c_str());
    }
    std::fflush(stdout);
}

void ResourceManager::ReleaseResource(const KUTL::KelvoPointer<iResource>& resource) {
    m_releaseList.push_back(resource);
}

void ResourceManager::DeleteReleased() {
    for (KUTL::KelvoPointer<iResource>& element : m_releaseList) {
        // The cache and the list each hold one reference: 3 means one holder
        // besides them is left.
        if (element.GetReferenceCount()->GetCount() != 3) {
            std::printf("Warning: Resource deleted before all references were resolved!\n");
            std::fflush(stdout);
        }
        std::string name = element.Get() != nullptr ? element->GetName() : std::string();
        element.GetReferenceCount()->Release();
        m_cache.erase(MakeKey(name));
    }
    m_releaseList.clear();
}

bool ResourceManager::TakeBackReleased(const KUTL::KelvoPointer<iFont>& font) {
    for (auto it = m_releaseList.begin(); it != m_releaseList.end(); ++it) {
        if (it->GetReferenceCount() == font.GetReferenceCount()) {
            m_releaseList.erase(it);
            return true;
        }
    }
    return false;
}

bool ResourceManager::HasModelFile(const std::string& name) const {
    KUTL::Path path(std::string(kResourceFolder) + name);
    std::string extension = path.GetExtension();
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension == "KMB" && path.Exists();
}

KUTL::KelvoPointer<iFont> ResourceManager::GetFont(const std::string& name) {
    KUTL::KelvoPointer<iFont> font = Find<iFont>("_FONT_" + name + "_");
    if (font.Get() != nullptr) {
        TakeBackReleased(font);
    }
    return font;
}

AnimationSet* ResourceManager::GetAnimSet(const std::string& name) {
    KUTL::KelvoPointer<AnimationSet> found = Find<AnimationSet>(name);
    if (found.Get() != nullptr) {
        return found.Get();
    }
    KUTL::KelvoPointer<AnimationSet> set = Add<AnimationSet>(name, new AnimSet(name));
    // The address is only good while the cache holds the set.
    auto cached = m_cache.find(MakeKey(name));
    return cached != m_cache.end() && cached->second.GetReferenceCount() == set.GetReferenceCount() ? set.Get()
                                                                                                     : nullptr;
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
    auto info = std::make_unique<TextureAnimationInfo>(name);
    if (!info->Load(path)) {
        return KUTL::KelvoPointer<TextureAnimationInfo>();
    }
    return Add<TextureAnimationInfo>(name, info.release());
}

}  // namespace KelvoGFX
