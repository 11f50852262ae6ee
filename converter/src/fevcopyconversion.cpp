/*
 * Copies fev files from Sound to the Audio folder, making the target folder first.
 */
#include "fevcopyconversion.h"

#include "copyoutput.h"
#include "win32/files.h"

FEVCopyConversion::FEVCopyConversion() : Conversion("fev", "Sound") { m_outputRules.push_back({"Audio", "fev"}); }

bool FEVCopyConversion::Convert(const KUTL::Path& file) {
    KUTL::Path output;
    if (!CopyOutput(*this, file, "fev", output)) return Fail("the file lies outside " + m_sourceFolder);
    MakeDirectory(output.GetParent());
    // FALSE lets CopyFileA overwrite the output of an earlier run.
    return CopyFileA(file.m_path.c_str(), output.m_path.c_str(), FALSE) != FALSE || Fail(CopyFailure(output));
}
