// The host context handed to a plug-in's processor and controller.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IHostApplication.h"

#include <functional>
#include <string>
#include <vector>

namespace lx62::vst3host {

// Answers IHostApplication and every interface added with addContextInterface; creates messages
// (IMessage), attribute lists (IAttributeList) and every class added with registerClass.
// Host main thread (initialisation, connection, messages) only.
class HostApplication : public Korvat::FObject, public Korvat::Vst::IHostApplication
{
public:
    // Makes an object of a registered class: one reference for the caller, or null.
    using Creator = std::function<Korvat::FUnknown*()>;

    explicit HostApplication(std::u16string name = u"LX62 VST3 Host");

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    // The name cut to 127 units.
    Korvat::tresult getName(Korvat::Vst::String128 name) override;
    // kResultFalse and null for an unknown class or an interface the object lacks.
    Korvat::tresult createInstance(const Korvat::TUID cid, const Korvat::TUID iid, void** obj) override;

    KORVAT_CLASS_NAME("HostApplication", Korvat::FObject)

    // A later registration of the same class id replaces the earlier one.
    void registerClass(const Korvat::FUID& cid, Creator creator);
    // Queries for `iid` on the context are answered by `object` (held with a reference).
    void addContextInterface(const Korvat::FUID& iid, Korvat::FUnknown* object);

    int32_t getMessagesCreated() const { return messagesCreated; }

private:
    struct RegisteredClass
    {
        Korvat::FUID cid;
        Creator creator;
    };
    struct ContextInterface
    {
        Korvat::FUID iid;
        Korvat::IPtr<Korvat::FUnknown> object;
    };

    std::u16string name;
    std::vector<RegisteredClass> classes;
    std::vector<ContextInterface> contextInterfaces;
    int32_t messagesCreated = 0;
};

} // namespace lx62::vst3host
