/*
 * Collects the pictures that can serve as previews, naming each after its file, and then keeps
 * those that have the required size.
 */
#include "previewpictures.h"

#include "path.h"

namespace KEDT {

std::vector<PreviewFile> PreviewCandidates(const std::string& defaultPicture, const std::vector<std::string>& listed) {
    // The default picture comes first and is not tested for its extension.
    std::vector<PreviewFile> files{{defaultPicture, "no_preview"}};
    for (const std::string& path : listed) {
        const KUTL::Path file(path);
        if (file.GetExtension() != "png") continue;
        std::string name = file.GetFileName().m_path;
        // Drops the four characters of ".png": "rock.png" has 8 characters and becomes "rock".
        name.resize(name.size() - 4);
        files.push_back({path, name});
    }
    return files;
}

std::vector<PreviewFile> KeepValidPreviews(const std::vector<PreviewFile>& files,
                                           const std::function<bool(const std::string&, int*, int*)>& sizeOf,
                                           const std::function<void(const std::string&)>& invalid) {
    std::vector<PreviewFile> kept;
    for (const PreviewFile& file : files) {
        int width = 0, height = 0;
        // A picture whose size cannot be read is reported through invalid, like one of the wrong
        // size; the default picture gets no exemption.
        if (sizeOf(file.m_path, &width, &height) && width == kPreviewSize && height == kPreviewSize)
            kept.push_back(file);
        else
            invalid(file.m_path);
    }
    return kept;
}

}  // namespace KEDT
