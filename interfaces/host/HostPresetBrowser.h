// The host's preset browser (a media object from HostServices) shown in an effect editor window.
#pragma once

#include "interfaces/host/IMediaCreateClient.h"
#include "interfaces/host/IMediaSelectClient.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostPresetBrowser : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual Korvat::tresult createView(const Korvat::char8* name, Korvat::FUnknown* parent,
                                       Korvat::FUnknown** view) = 0;
    // Slot 4.
    virtual Korvat::tresult setCreateClient(KvMedia::IMediaCreateClient* client) = 0;
    // Slot 5.
    virtual Korvat::tresult setSelectClient(KvMedia::IMediaSelectClient* client) = 0;
    // Slot 6. Relative to the user's preset folder.
    virtual Korvat::tresult setFolder(const Korvat::char16* folder) = 0;
    // Slot 7.
    virtual Korvat::tresult setKey(const Korvat::char8* key) = 0;

    static constexpr Korvat::FUID iid{0x5CB4A563, 0xBF194151, 0x98CF12E5, 0x6B869F63};

protected:
    ~HostPresetBrowser() = default;
};
