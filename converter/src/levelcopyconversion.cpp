/*
 * Copies level xml files to the Levels folder through Path::Copy, and reports a file outside the
 * source folder as a failure.
 */
#include "levelcopyconversion.h"

#include "copyoutput.h"

LevelCopyConversion::LevelCopyConversion() : Conversion("xml", "Design\\Level Design\\Maps") {
    m_outputRules.push_back({"Levels", "xml"});
}

bool LevelCopyConversion::Convert(const KUTL::Path& file) {
    KUTL::Path output;
    if (!CopyOutput(*this, file, "xml", output)) return Fail("the file lies outside " + m_sourceFolder);
    return file.Copy(output) || Fail(CopyFailure(output));
}
