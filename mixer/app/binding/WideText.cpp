#include "mixer/app/binding/WideText.h"

#include "platform/com/ComApi.h"

#include <cstring>

QString fromWideText(LPCOLESTR text)
{
    if (text == nullptr) {
        return {};
    }
    return QString::fromUtf16(text);
}

LPOLESTR toCoTaskMemString(const QString& text)
{
    const qsizetype length = text.size();
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof(OLECHAR) * (static_cast<size_t>(length) + 1)));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text.utf16(), sizeof(OLECHAR) * static_cast<size_t>(length));
    copy[length] = u'\0';
    return copy;
}
