/*
 * Copies fsb files from Sound to Audio, retrying while the source is locked.
 */
#include "fsbcopyconversion.h"

#include "copyoutput.h"

FSBCopyConversion::FSBCopyConversion(const FileAccess& access) : Conversion("fsb", "Sound"), m_access(access) {
    m_outputRules.push_back({"Audio", "fsb"});
}

bool FSBCopyConversion::Convert(const KUTL::Path& file) {
    KUTL::Path output;
    if (!CopyOutput(*this, file, "fsb", output)) return Fail("the file lies outside " + m_sourceFolder);
    MakeDirectory(output.GetParent());
    // With the default FileAccess this can block for about 24 seconds.
    return CopyFileWithRetry(file, output, m_access) || Fail(CopyFailure(output));
}
