#include "scenereader.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <sys/stat.h>

namespace MayaStandIn {
namespace {

// No importer lists an extension that ends a name like this one.
constexpr const char* kContentSuffix = "#scene-content";

// Hands the real file out under its extension-less alias.
class ContentIOSystem : public Assimp::DefaultIOSystem {
public:
    explicit ContentIOSystem(std::string real) : m_real(std::move(real)), m_alias(m_real + kContentSuffix) {}

    const std::string& Alias() const { return m_alias; }

    bool Exists(const char* file) const override { return DefaultIOSystem::Exists(Map(file)); }
    Assimp::IOStream* Open(const char* file, const char* mode) override { return DefaultIOSystem::Open(Map(file), mode); }

private:
    const char* Map(const char* file) const { return file && m_alias == file ? m_real.c_str() : file; }

    std::string m_real;
    std::string m_alias;
};

}  // namespace

SceneReader::SceneReader() = default;
SceneReader::~SceneReader() = default;

const aiScene* SceneReader::Read(const std::string& nativePath, unsigned flags, double scaleFactor,
                                 std::string& error) {
    struct stat status {};
    if (stat(nativePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "No such scene file: " + nativePath;
        return nullptr;
    }
    m_importer = std::make_unique<Assimp::Importer>();
    m_importer->SetPropertyFloat(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY, static_cast<float>(scaleFactor));
    // One node per authored node: pivots and pre-rotations folded into its
    // transform instead of helper nodes.
    m_importer->SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    auto* io = new ContentIOSystem(nativePath);
    const std::string alias = io->Alias();
    m_importer->SetIOHandler(io);  // the importer owns it
    const aiScene* scene = m_importer->ReadFile(alias, flags);
    if (!scene || !scene->mRootNode) {
        std::string reason = m_importer->GetErrorString();
        for (size_t at; (at = reason.find(alias)) != std::string::npos;) reason.replace(at, alias.size(), nativePath);
        error = "Cannot read the scene " + nativePath + (reason.empty() ? std::string() : ": " + reason);
        return nullptr;
    }
    return scene;
}

}  // namespace MayaStandIn
