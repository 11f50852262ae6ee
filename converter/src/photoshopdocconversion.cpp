#include "photoshopdocconversion.h"

PhotoshopDocConversion::PhotoshopDocConversion() : Conversion("psd", "Art\\Assets") {
    m_outputRules.push_back({"Textures", "png"});
}

bool PhotoshopDocConversion::Convert(const KUTL::Path&) { return false; }
