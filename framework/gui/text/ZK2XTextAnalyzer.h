// The text parser of a value field that shows its parameter's display text: the typed text is
// read through the parameter storage the editor shows (the device reads it while one is linked;
// otherwise it must be a decimal number), so the field reads typed text in the unit it shows.
// A typed number reaches the storage with its suffix letter applied (TypedNumber.h). GUI thread.
#pragma once

#include "framework/gui/text/ZTextAnalyzer.h"

#include <cstdint>

class ZGuiEditor;

class ZK2XTextAnalyzer : public ZTextAnalyzerReal
{
public:
    // Converts through the storage `editor` shows at the time (not owned).
    ZK2XTextAnalyzer(int32_t index, const ZGuiEditor* editor);

    bool isValid(char* text) override;
    // NaN for a text the storage does not read.
    float textToValue(const char* text) override;

private:
    bool read(const char* text, float& plain) const;

    int32_t index_;
    const ZGuiEditor* editor_;
};
