#include "mayabinaryconversion.h"

MayaBinaryConversion::MayaBinaryConversion() : Conversion("mb", "Art\\Assets") {
    m_outputRules.push_back({"Models", "kmb"});
}

bool MayaBinaryConversion::Convert(const KUTL::Path&) { return false; }
