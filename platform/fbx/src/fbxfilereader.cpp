/*
 * Loads a document in two stages: bytes become records through the binary or ASCII decoder, chosen
 * by looking at the data, and records become the document. The overloads and ReadFile all end in
 * the pointer version.
 */
#include "fbx/fbxfilereader.h"


#include "documentrecords.h"
#include "record.h"
#include "win32/regularfile.h"

namespace fbxfile {

bool Decode(const uint8_t* data, size_t size, Document& document, std::string& error) {
    // Emptied first, so that a failure while decoding records does not leave an earlier document's
    // content behind.
    document = Document();
    std::vector<Record> records;
    if (IsBinary(data, size)) {
        uint32_t version = 0;
        if (!DecodeBinaryRecords(data, size, records, version, error)) return false;
    } else if (!DecodeAsciiRecords(data, size, records, error)) {
        return false;
    }
    return FromRecords(records, document, error);
}

bool Decode(const std::vector<uint8_t>& data, Document& document, std::string& error) {
    return Decode(data.data(), data.size(), document, error);
}

bool Decode(const std::string& data, Document& document, std::string& error) {
    return Decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), document, error);
}

bool ReadFile(const std::string& path, Document& document, std::string& error) {
    document = Document();
    std::string bytes;
    std::string reason;
    if (!win32::ReadRegularFile(path, bytes, kMaxFileBytes, &reason)) {
        error = "cannot open \"" + path + "\": " + reason;
        return false;
    }
    if (!Decode(bytes, document, error)) {
        // The decoder knows nothing of the file, so its message gets the path in front here.
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

}  // namespace fbxfile
