#pragma once
// Reads an FBX file (binary 7.x or ASCII, told apart by content) into a scene.

#include <memory>

#include "fbx/fbxdocument.h"
#include "fbx/fbxobject.h"
#include "fbx/fbxstatus.h"

class FbxIOSettings;
class FbxScene;

class FbxImporter : public FbxObject {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);

    // Opens and reads the file (Windows-style path text is mapped to the file
    // system). False when the file cannot be opened or is damaged; GetStatus
    // says why. fileFormat -1 detects the format; no other value is known.
    bool Initialize(const char* fileName, int fileFormat = -1, FbxIOSettings* settings = nullptr);
    // Fills the scene with what Initialize read. False when nothing was read.
    bool Import(FbxScene* scene, bool nonBlocking = false);

    FbxStatus& GetStatus() { return m_status; }
    const FbxStatus& GetStatus() const { return m_status; }

private:
    using FbxObject::FbxObject;
    FbxStatus m_status;
    std::unique_ptr<fbxfile::Document> m_document;
};
