#pragma once
// The converter's six conversions in registration order, which decides the
// one FindConversion picks.

#include "conversion.h"

ConversionList CreateConversions();
