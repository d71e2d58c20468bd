#include "framework/gui/text/ZK2XTextAnalyzer.h"

#include "framework/core/parameters/TypedNumber.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/panes/ZGuiEditor.h"

#include <limits>
#include <string>

ZK2XTextAnalyzer::ZK2XTextAnalyzer(int32_t index, const ZGuiEditor* editor) : index_(index), editor_(editor)
{
}

bool ZK2XTextAnalyzer::read(const char* text, float& plain) const
{
    ZParameterStorageBase* storage = editor_ != nullptr ? editor_->getParameterStorage() : nullptr;
    if (storage == nullptr || text == nullptr) {
        return false;
    }
    const std::string reading = typedTextForReader(text);
    return storage->textToPlain(index_, reading.c_str(), &plain);
}

bool ZK2XTextAnalyzer::isValid(char* text)
{
    float plain = 0.0f;
    return read(text, plain);
}

float ZK2XTextAnalyzer::textToValue(const char* text)
{
    float plain = 0.0f;
    return read(text, plain) ? plain : std::numeric_limits<float>::quiet_NaN();
}
