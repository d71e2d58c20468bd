// Host-side doubles for the VST3 layer's unit tests: a host application that makes messages,
// messages with attribute lists, and a component handler that records what it is told.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IConnectionPoint.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/IHostApplication.h"
#include "sdk/vst/IUnitInfo.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace VstTest {

using namespace Korvat;
using namespace Korvat::Vst;

class FakeAttributeList : public FObject, public IAttributeList
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IAttributeList>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult setString(AttrID id, const TChar* string) override
    {
        strings[id] = string ? string : u"";
        return kResultOk;
    }
    tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override
    {
        auto found = strings.find(id);
        if (found == strings.end() || sizeInBytes < sizeof(TChar)) {
            return kResultFalse;
        }
        size_t count = std::min<size_t>(found->second.size(), sizeInBytes / sizeof(TChar) - 1);
        std::memcpy(string, found->second.data(), count * sizeof(TChar));
        string[count] = 0;
        return kResultOk;
    }
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override
    {
        auto* bytes = static_cast<const char*>(data);
        binaries[id].assign(bytes, bytes + sizeInBytes);
        return kResultOk;
    }
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override
    {
        auto found = binaries.find(id);
        if (found == binaries.end()) {
            return kResultFalse;
        }
        data = found->second.data();
        sizeInBytes = static_cast<uint32>(found->second.size());
        return kResultOk;
    }

    std::map<std::string, std::u16string> strings;
    std::map<std::string, std::vector<char>> binaries;
};

class FakeMessage : public FObject, public IMessage
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IMessage>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    FIDString getMessageID() override { return id.c_str(); }
    void setMessageID(FIDString value) override { id = value ? value : ""; }
    IAttributeList* getAttributes() override { return attributes; }

    std::string id;
    IPtr<FakeAttributeList> attributes = owned(new FakeAttributeList);
};

class FakeHostApplication : public FObject, public IHostApplication
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IHostApplication>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult getName(String128 name) override
    {
        std::memcpy(name, u"Test Host", sizeof(u"Test Host"));
        return kResultOk;
    }
    tresult createInstance(const TUID cid, const TUID iid, void** obj) override
    {
        if (iidEqual(cid, IMessage::iid) && iidEqual(iid, IMessage::iid)) {
            *obj = static_cast<IMessage*>(new FakeMessage);
            ++messagesMade;
            return kResultOk;
        }
        *obj = nullptr;
        return kResultFalse;
    }

    int messagesMade = 0;
};

// Records every call as text; optionally offers IComponentHandler2 and IUnitHandler.
class RecordingHandler : public FObject,
                         public IComponentHandler,
                         public IComponentHandler2,
                         public IUnitHandler
{
public:
    explicit RecordingHandler(bool withExtensions = true) : withExtensions(withExtensions) {}

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IComponentHandler>(this, iid, obj)) {
            return kResultOk;
        }
        if (obj && withExtensions &&
            (answerInterface<IComponentHandler2>(this, iid, obj) ||
             answerInterface<IUnitHandler>(this, iid, obj))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult beginEdit(ParamID id) override { return record("begin " + std::to_string(id)); }
    tresult performEdit(ParamID id, ParamValue value) override
    {
        return record("perform " + std::to_string(id) + " " + std::to_string(value));
    }
    tresult endEdit(ParamID id) override { return record("end " + std::to_string(id)); }
    tresult restartComponent(int32 flags) override { return record("restart " + std::to_string(flags)); }
    tresult startGroupEdit() override { return record("startGroup"); }
    tresult finishGroupEdit() override { return record("finishGroup"); }
    tresult setDirty(TBool state) override { return record("dirty " + std::to_string(state)); }
    tresult requestOpen(FIDString name) override { return record(std::string("open ") + name); }
    tresult notifyUnitSelection(UnitID id) override { return record("unit " + std::to_string(id)); }
    tresult notifyProgramListChange(ProgramListID id, int32 index) override
    {
        return record("programList " + std::to_string(id) + " " + std::to_string(index));
    }

    std::vector<std::string> calls;

private:
    tresult record(std::string call)
    {
        calls.push_back(std::move(call));
        return kResultOk;
    }

    bool withExtensions;
};

} // namespace VstTest
