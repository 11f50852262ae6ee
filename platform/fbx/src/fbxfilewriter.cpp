#include "fbx/fbxfilewriter.h"

namespace fbxfile {

bool EncodeBinary(const Document&, std::vector<uint8_t>&, std::string& error, const WriteOptions&) {
    error = "not written yet";
    return false;
}
bool EncodeAscii(const Document&, std::string&, std::string& error) {
    error = "not written yet";
    return false;
}
bool WriteBinaryFile(const Document&, const std::string&, std::string& error, const WriteOptions&) {
    error = "not written yet";
    return false;
}
bool WriteAsciiFile(const Document&, const std::string&, std::string& error) {
    error = "not written yet";
    return false;
}

}  // namespace fbxfile
