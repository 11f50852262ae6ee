#pragma once
// The "Create" page's pictures as data: which files are tried (the default
// picture, then every "png" of the previews listing, each loaded from where
// it was listed), and which of them are kept: only those exactly 96 x 96.

#include <functional>
#include <string>
#include <vector>

namespace KEDT {

inline constexpr int kPreviewSize = 96;

struct PreviewFile {
    std::string m_path;  // Windows-style, as loaded
    std::string m_name;  // the preview name
};

// "no_preview" at the default picture's path, then each listed file whose
// extension is exactly "png", named by its file name without ".png".
std::vector<PreviewFile> PreviewCandidates(const std::string& defaultPicture, const std::vector<std::string>& listed);

// The files kept, in order: sizeOf gives a picture's size (false when it
// cannot be read); every other file is handed to invalid once, by its path.
std::vector<PreviewFile> KeepValidPreviews(const std::vector<PreviewFile>& files,
                                           const std::function<bool(const std::string&, int*, int*)>& sizeOf,
                                           const std::function<void(const std::string&)>& invalid);

}  // namespace KEDT
