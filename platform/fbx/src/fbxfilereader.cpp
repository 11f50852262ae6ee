#include "fbx/fbxfilereader.h"

namespace fbxfile {

bool Decode(const uint8_t*, size_t, Document&, std::string& error) {
    error = "not read yet";
    return false;
}
bool Decode(const std::vector<uint8_t>& data, Document& document, std::string& error) {
    return Decode(data.data(), data.size(), document, error);
}
bool Decode(const std::string& data, Document& document, std::string& error) {
    return Decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), document, error);
}
bool ReadFile(const std::string&, Document&, std::string& error) {
    error = "not read yet";
    return false;
}

}  // namespace fbxfile
