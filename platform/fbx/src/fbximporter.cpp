/*
 * Imports in two calls: Initialize reads the whole file into a held document, and Import moves
 * that document into a scene. The document is given up either way, so each Import needs its own
 * successful Initialize.
 */
#include "fbx/fbximporter.h"

#include "fbx/fbxfilereader.h"
#include "fbx/fbxscene.h"

FbxImporter* FbxImporter::Create(FbxManager* manager, const char* name) {
    return new FbxImporter(manager, name ? name : "");
}

bool FbxImporter::Initialize(const char* fileName, int fileFormat, FbxIOSettings*) {
    m_document.reset();
    m_status.Clear();
    if (!fileName || !*fileName) {
        m_status.SetCode(FbxStatus::eFailure, "No file name given");
        return false;
    }
    // Only -1 is accepted, as the format is detected from the data.
    if (fileFormat != -1) {
        m_status.SetCode(FbxStatus::eInvalidFile, "Unknown file format " + std::to_string(fileFormat));
        return false;
    }
    auto document = std::make_unique<fbxfile::Document>();
    std::string error;
    if (!fbxfile::ReadFile(fileName, *document, error)) {
        m_status.SetCode(FbxStatus::eInvalidFile, error);
        return false;
    }
    // Kept only after a complete read, so a failed Initialize leaves Import nothing to use.
    m_document = std::move(document);
    return true;
}

bool FbxImporter::Import(FbxScene* scene, bool) {
    if (!scene || !m_document) {
        m_status.SetCode(FbxStatus::eFailure, scene ? "Nothing was read: Initialize first" : "No scene given");
        return false;
    }
    std::string error;
    if (!scene->Fill(std::move(*m_document), &error)) {
        m_document.reset();
        m_status.SetCode(FbxStatus::eInvalidFile, error);
        return false;
    }
    m_document.reset();
    m_status.Clear();
    return true;
}
