#pragma once
// A texture read from an image file.

#include <string>

#include "fbx/fbxtexture.h"

class FbxFileTexture : public FbxTexture {
public:
    FbxFileTexture(const std::string& name, const std::string& fileName, const std::string& relativeFileName)
        : FbxTexture(name), m_fileName(fileName), m_relativeFileName(relativeFileName) {}

    // The absolute path of the image as the file holds it.
    const char* GetFileName() const { return m_fileName.c_str(); }
    const char* GetRelativeFileName() const { return m_relativeFileName.c_str(); }

private:
    std::string m_fileName;
    std::string m_relativeFileName;
};
