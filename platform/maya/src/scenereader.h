#pragma once
// Reads a scene file with the model importer. The format is told from the
// file's content alone: the importer sees a name no extension can match, and
// every other file it opens (material libraries, ...) is found beside the
// scene as usual.

#include <memory>
#include <string>

namespace Assimp {
class Importer;
}
struct aiScene;

namespace MayaStandIn {

class SceneReader {
public:
    SceneReader();
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // nativePath names the file on the file system; flags are the importer's
    // post-processing steps (aiProcess_*), scaleFactor the factor of its
    // global scale step. Null with the reason in error when it cannot be read.
    // The scene lives as long as the reader, until the next Read.
    const aiScene* Read(const std::string& nativePath, unsigned flags, double scaleFactor, std::string& error);

private:
    std::unique_ptr<Assimp::Importer> m_importer;
};

}  // namespace MayaStandIn
