#include "photoshopdocconversion.h"

#include "converterfolders.h"
#include "photoshopdata.h"

PhotoshopDocConversion::PhotoshopDocConversion() : Conversion("psd", "Art\\Assets") {
    m_outputRules.push_back({"Textures", "png"});
}

bool PhotoshopDocConversion::Convert(const KUTL::Path& file) {
    KUTL::Path extra;
    if (!GetExtraPath(file, &extra)) return false;
    KUTL::Path name = file.GetFileName();
    name.ChangeExtension("png");
    const KUTL::Path output = g_resourcesFolder + GetOutputRule("png") + extra + name;
    MakeDirectory(output.GetParent());
    return KPSD::PhotoshopData::ConvertToPng(file.m_path, output.m_path);
}
