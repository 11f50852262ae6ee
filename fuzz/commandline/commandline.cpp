// The converter's command line: the input split at its NUL bytes into the
// arguments after the program name.

#include <cstdint>
#include <string>
#include <vector>

#include "converteroptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"Brimhold"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ConverterOptions options;
    ParseOptions(static_cast<int>(args.size()), argv.data(), options);
    return 0;
}
