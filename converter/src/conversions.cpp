/*
 * Creates one conversion of each kind in a list that owns them. FindConversion returns the first
 * match, so the order here would decide between two kinds that accept the same file.
 */
#include "conversions.h"

#include "fevcopyconversion.h"
#include "fsbcopyconversion.h"
#include "levelcopyconversion.h"
#include "mayabinaryconversion.h"
#include "photoshopdocconversion.h"
#include "previewcopyconversion.h"

ConversionList CreateConversions() {
    ConversionList conversions;
    conversions.push_back(std::make_unique<MayaBinaryConversion>());
    conversions.push_back(std::make_unique<PhotoshopDocConversion>());
    conversions.push_back(std::make_unique<FEVCopyConversion>());
    conversions.push_back(std::make_unique<FSBCopyConversion>());
    conversions.push_back(std::make_unique<LevelCopyConversion>());
    conversions.push_back(std::make_unique<PreviewCopyConversion>());
    return conversions;
}
