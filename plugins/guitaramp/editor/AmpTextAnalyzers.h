// What the amp editors' value boxes accept as typed text. The knobs show a tenth of their device
// value ("4.9" for 49), OUTPUT shows decibels ("-INF" for 0), and the clean model's DISTORTION
// also takes "OFF". Each gives the plain (device) value; a text that is not one changes nothing.
#pragma once

#include "framework/gui/text/ZTextAnalyzer.h"

// A typed number as every editor reads it (its suffix letter applied, as in the strip's fields);
// the value is the number times 10.
class ZTextAnalyzerX10 : public ZTextAnalyzerReal
{
public:
    float textToValue(const char* text) override;
};

// A level in decibels (a typed number), or "-INF" / "INF" in any case: the smallest OUTPUT step
// whose level is at least the number (0 below -90 dB, 127 from 0 dB).
class ZTextAnalyzerOutput : public ZTextAnalyzerReal
{
public:
    bool isValid(char* text) override;
    float textToValue(const char* text) override;
};

// As ZTextAnalyzerX10, or "OFF" in any case for 0.
class ZTextAnalyzerX10AndOff : public ZTextAnalyzerX10
{
public:
    bool isValid(char* text) override;
    float textToValue(const char* text) override;
};
