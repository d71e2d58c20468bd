#include "mixer/update/UpdateTypes.h"

bool UpdateFlags::sharesPackageNumber(const UpdateFlags& other) const
{
    for (int number : packageNumbers) {
        if (other.packageNumbers.contains(number)) {
            return true;
        }
    }
    return false;
}

uint32_t parseVersion(QStringView text)
{
    if (text.isEmpty() || text.size() > 8) {
        return 0;
    }
    uint32_t value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        uint32_t digit = 0;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        } else {
            return 0;
        }
        value = value << 4 | digit;
    }
    return value;
}
