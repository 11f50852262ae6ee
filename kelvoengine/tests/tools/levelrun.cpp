// kelvoengine_levelrun: runs one level without a window (see levelrun.h).

#include <cstdio>

#include "levelrun.h"

int main(int argc, char** argv) {
    levelrun::Options options;
    std::string error;
    if (!levelrun::ParseArguments(argc, argv, options, error)) {
        if (!error.empty()) std::fprintf(stderr, "Error: %s.\n", error.c_str());
        std::fputs(levelrun::Usage(), error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    return levelrun::Run(options);
}
