#include "server/receive/SysExClassifier.h"

#include "platform/com/TaskMemory.h"
#include "server/model/ValueTextConverter.h"

#include <array>
#include <cstring>

namespace lx62::server {

namespace {

using lx62::com::TaskMemory;

// A 16-bit copy of a text in task memory; empty when it cannot be allocated.
TaskMemory<char16_t> taskMemoryText(const std::u16string& text)
{
    TaskMemory<char16_t> copy(static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t))));
    if (copy) {
        std::memcpy(copy.get(), text.data(), text.size() * sizeof(char16_t));
        copy.get()[text.size()] = u'\0';
    }
    return copy;
}

} // namespace

SysExClassifier::SysExClassifier(IMeterObserver* meters, IStatusObserver* status)
    : meters_(meters), status_(status)
{
}

void SysExClassifier::apply(const sysex::MeterReport& report)
{
    if (!meters_)
        return;
    // The observers get the server's array, valid for the call only; it is kept for the next
    // message, whose values overwrite it, so that the steady stream of meters allocates nothing.
    const auto count = static_cast<uint32_t>(report.count);
    meterValues_.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        meterValues_[i] = report.value(i);
    meters_->notify(count ? meterValues_.data() : nullptr, count);
}

void SysExClassifier::apply(const sysex::OperationDone& done)
{
    if (status_)
        status_->notify(static_cast<uint32_t>(StatusKind::OperationDone), 0, done.result);
}

void SysExClassifier::apply(const sysex::VersionReply& reply)
{
    if (!status_)
        return;
    constexpr uint32_t kVersionInfoSize = 24;
    std::array<TaskMemory<char16_t>, 3> owned;
    std::array<const char16_t*, 3> texts{};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (reply.texts[i]) {
            owned[i] = taskMemoryText(ValueTextConverter::toWideText(*reply.texts[i]));
            texts[i] = owned[i].get();
        }
    }
    // The texts are valid during the call only.
    status_->notify(static_cast<uint32_t>(StatusKind::VersionInfo), reinterpret_cast<uintptr_t>(texts.data()),
                    kVersionInfoSize);
}

} // namespace lx62::server
