#include "standins/device/ReceiveLog.h"

#include "standins/device/HexText.h"

namespace lx62::device {

void ReceiveLog::add(std::span<const uint8_t> bytes, std::string note)
{
    std::string line = toHexText(bytes);
    if (!note.empty())
        line += " ; " + note;
    entries_.push_back(std::move(line));
    while (entries_.size() > capacity_)
        entries_.pop_front();
}

std::string ReceiveLog::text() const
{
    std::string text;
    for (const std::string& line : entries_) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace lx62::device
