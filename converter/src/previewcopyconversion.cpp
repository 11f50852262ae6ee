/*
 * Copies png files below Art\Previews to the Previews output, refusing files that lie outside the
 * source folder.
 */
#include "previewcopyconversion.h"

#include "copyoutput.h"

PreviewCopyConversion::PreviewCopyConversion() : Conversion("png", "Art\\Previews") {
    m_outputRules.push_back({"Previews", "png"});
}

bool PreviewCopyConversion::Convert(const KUTL::Path& file) {
    KUTL::Path output;
    if (!CopyOutput(*this, file, "png", output)) return Fail("the file lies outside " + m_sourceFolder);
    // Fail is reached when the copy returns false.
    return file.Copy(output) || Fail(CopyFailure(output));
}
