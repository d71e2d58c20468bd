#include "framework/core/dsp/StandardConverters.h"

#include "framework/core/dsp/ValueCurves.h"
#include "framework/core/dsp/ValueTexts.h"

using namespace ValueCurves;
using namespace ValueTexts;

// Row order is part of the plug-ins' tables: never reorder.
const ZValueConverter kStandardConverters[kStandardConverterCount] = {
    {format10_3f, linearFromNormalized, linearToNormalized},                // 0
    {format10_2f, linearFromNormalized, linearToNormalized},                // 1
    {format6_2f, linearFromNormalized, linearToNormalized},                 // 2
    {format5_3f, linearFromNormalized, linearToNormalized},                 // 3
    {format5_2f, linearFromNormalized, linearToNormalized},                 // 4
    {format5_1f, linearFromNormalized, linearToNormalized},                 // 5
    {formatInt16, steppedFromNormalized, linearToNormalized},               // 6
    {formatInt16ZeroPadded3, steppedFromNormalized, linearToNormalized},    // 7
    {formatInt16Width2, steppedFromNormalized, linearToNormalized},         // 8
    {formatInt32, roundedFromNormalized, linearToNormalized},               // 9
    {format10_3f, logFromNormalized, logToNormalized},                      // 10
    {format5_2f, logFromNormalized, logToNormalized},                       // 11
    {format6_2f, logFromNormalized, logToNormalized},                       // 12
    {format10_2f, logFromNormalized, logToNormalized},                      // 13
    {formatTimesTen5_2f, linearFromNormalized, linearToNormalized},         // 14
    {formatTimesNinePlusOne5_2f, linearFromNormalized, linearToNormalized}, // 15
    {format5_2f, gainFromNormalized, gainToNormalized},                     // 16
    {formatBracketsOr10_3f, linearFromNormalized, linearToNormalized},      // 17
    {format5_2f, logSkew065FromNormalized, logSkew065ToNormalized},         // 18
    {format5_2f, logSkew1164FromNormalized, logSkew1164ToNormalized},       // 19
};
