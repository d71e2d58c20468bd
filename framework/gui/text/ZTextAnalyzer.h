// Checks and converts what the user typed into a value field. The default analyzer reads a
// decimal number with one optional metric suffix (n u m k M) as every editor reads typed numbers
// (readTypedNumber), without the process locale, so "1.5" parses the same in an application that
// set a decimal-comma locale.
#pragma once

class ZTextAnalyzer
{
public:
    virtual ~ZTextAnalyzer() = default;
    // May change the text in place.
    virtual bool isValid(char* text) = 0;
    // The plain (not normalized) value.
    virtual float textToValue(const char* text) = 0;
};

class ZTextAnalyzerReal : public ZTextAnalyzer
{
public:
    // Removes the spaces in place; valid when a number takes the whole text, or all of it but
    // one suffix letter.
    bool isValid(char* text) override;
    // NaN for a text that is no number.
    float textToValue(const char* text) override;
};
