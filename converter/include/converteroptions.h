#pragma once
// The converter's command line.

#include "path.h"

struct ConverterOptions {
    bool m_exitOnFinish = false;
    KUTL::Path m_workingFolder;
    KUTL::Path m_resourcesFolder;
};

enum class OptionsResult {
    Run,
    Help,  // -h, an unknown option or a missing argument
};

// -x/--exit-on-finish, -i/--input-directory <folder>,
// -o/--output-directory <folder>, -h/--help; other arguments are ignored.
OptionsResult ParseOptions(int argc, char** argv, ConverterOptions& options);

// The usage text as printed before "Press any key to exit...".
extern const char* const kUsageText;
