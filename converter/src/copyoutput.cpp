/*
 * Builds the output path of a copied file and words the message for a failed copy.
 */
#include "copyoutput.h"

#include <cerrno>
#include <cstring>

#include "converterfolders.h"

bool CopyOutput(const Conversion& conversion, const KUTL::Path& file, const std::string& extension,
                KUTL::Path& output) {
    KUTL::Path extra;
    if (!conversion.GetExtraPath(file, &extra)) return false;
    KUTL::Path name = file.GetFileName();
    name.ChangeExtension(extension);
    output = g_resourcesFolder + conversion.GetOutputRule(extension) + extra + name;
    return true;
}

std::string CopyFailure(const KUTL::Path& output) {
    // Read first, before building the string can change errno; 0 leaves the reason out.
    const int code = errno;
    return "could not copy to " + output.m_path + (code ? std::string(": ") + std::strerror(code) : std::string());
}
