/*
 * Turns the command line into a ConverterOptions and tells the caller whether to run or to show
 * the usage text. Options that are absent leave the caller's values as they were.
 */
#include "converteroptions.h"

#include <getopt.h>

const char* const kUsageText =
    "Usage: Brim.exe [options] \n\nOptions:\n"
    " -x  --exit-on-finish   shutdown after all files have been converted.\n"
    " -i  --input-directory  sets location Brim should watch for changes. \n"
    " -o  --output-directory sets location Brim should output files to.\n";

OptionsResult ParseOptions(int argc, char** argv, ConverterOptions& options) {
    static const option longOptions[] = {
        {"exit-on-finish", no_argument, nullptr, 'x'},
        {"input-directory", required_argument, nullptr, 'i'},
        {"output-directory", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    optind = 0;  // full re-initialisation, so the command line can be parsed again
    // The leading ':' makes getopt_long return ':' for a missing argument and keeps it from
    // printing messages of its own.
    for (int c; (c = getopt_long(argc, argv, ":xi:o:h", longOptions, nullptr)) != -1;) {
        switch (c) {
            case 'x': options.m_exitOnFinish = true; break;
            case 'i': options.m_workingFolder.m_path = optarg; break;
            case 'o': options.m_resourcesFolder.m_path = optarg; break;
            default: return OptionsResult::Help;  // 'h', '?' and ':'
        }
    }
    // Left-over words that are not options are not looked at.
    return OptionsResult::Run;
}
