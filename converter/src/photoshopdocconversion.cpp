/*
 * Turns psd files below Art\Assets into PNG textures under the resources folder, keeping their
 * subfolders.
 */
#include "photoshopdocconversion.h"

#include "converterfolders.h"
#include "photoshopdata.h"

PhotoshopDocConversion::PhotoshopDocConversion() : Conversion("psd", "Art\\Assets") {
    m_outputRules.push_back({"Textures", "png"});
}

bool PhotoshopDocConversion::Convert(const KUTL::Path& file) {
    KUTL::Path extra;
    if (!GetExtraPath(file, &extra)) return Fail("the file lies outside " + m_sourceFolder);
    KUTL::Path name = file.GetFileName();
    name.ChangeExtension("png");
    const KUTL::Path output = g_resourcesFolder + GetOutputRule("png") + extra + name;
    // The folder has to exist before the PNG is opened, since fopen creates none.
    MakeDirectory(output.GetParent());
    std::string error;
    if (KPSD::PhotoshopData::ConvertToPng(file.m_path, output.m_path, error)) return true;
    // An empty error means a document of another kind, so it gets its wording here.
    return Fail(error.empty() ? "not a Photoshop RGB document" : error);
}
