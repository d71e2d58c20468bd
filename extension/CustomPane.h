// The hardware pane of the host mixer's input channels that belong to the device: the input table
// that maps a pane to device inputs, the pane's controller (`ZCustomPaneController`) and the part
// of the service object that builds and handles the panes (`ZCustomPaneManager`).
#pragma once

#include "extension/PValueContainer.h"
#include "extension/PaneInsert.h"
#include "extension/ServiceFlags.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostSkinRegistry.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IPlugController.h"
#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IViewBuilder.h"
#include "sdk/base/FUnknown.h"
#include "sdk/base/IPtr.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace lx62::extension {

// One entry of the input table: a single input or a pair.
struct InputEntry
{
    int32_t kind;   // 1 single input, 2 pair
    int32_t first;  // device input 0 to 5; the element of the input's parameters
    int32_t second; // the pair's second input (0 for a single input)
};

inline constexpr int kPaneCount = 9;
// The pane index is the position in this table.
inline constexpr std::array<InputEntry, kPaneCount> kInputTable{{
    {1, 0, 0},
    {1, 1, 0},
    {1, 2, 0},
    {1, 3, 0},
    {1, 4, 0},
    {1, 5, 0},
    {2, 0, 1},
    {2, 2, 3},
    {2, 4, 5},
}};

// The input table's entry of `input`: the pair's entry when the input is paired (ChPairOnf; a
// failed read counts as not paired), else its single entry. False for inputs outside 0 to 5.
bool findInputEntry(ILXParmlink* memory, int32_t input, int32_t& index, bool& paired);

// The host's port name of device input 0 to 5 ("LX62 Input 1" ...), null outside.
const char16_t* inputPortName(int32_t input);

class ZCustomPaneController;

// The service object's part that builds the panes' controls, binds them to the device memory and
// writes the device when the person changes them. The service object gives it what it reads of
// the rest (device memory, flags, windows, setup window). Host main thread.
class ZCustomPaneManager
{
public:
    ZCustomPaneManager() = default;
    ZCustomPaneManager(const ZCustomPaneManager&) = delete;
    ZCustomPaneManager& operator=(const ZCustomPaneManager&) = delete;

    // The pane's view from the host's template (the channel settings window's, or the mixer's of
    // this host's generation): true when the host built it (*view, one reference).
    virtual bool createPaneView(Korvat::FUnknown** view, IPlugController* controller,
                                bool inChannelSettingsWindow);
    // The optional parts of the pane template shown for the pane.
    virtual bool isFeatureShown(const Korvat::char8* name, Korvat::int32 pane);
    // Keeps the container as the pane's and builds its controls: true.
    virtual bool paneCreated(PValueContainer* container, Korvat::int32 pane);
    // The person changed a control of the pane.
    virtual bool controlChanged(HostParameter* control, Korvat::int32 tag, Korvat::int32 pane);

    // The container of pane 0 to 8 while its controller lives and it was not forgotten, or null.
    PValueContainer* paneContainer(int pane) const;
    void forgetPane(int pane);
    void forgetPanes();
    // A controller goes: its pane is forgotten when the container is still the pane's.
    void paneDestroyed(PValueContainer* container, Korvat::int32 pane);
    void controllerCreated(ZCustomPaneController* controller);
    void controllerDestroyed(ZCustomPaneController* controller);

protected:
    // Controllers outliving the manager forget it.
    virtual ~ZCustomPaneManager();

    // What the service object provides.
    virtual ILXParmlink* paneParmlink() = 0;
    virtual ServiceFlags& paneFlags() = 0;
    virtual HostServices* paneServices() = 0;
    virtual HostSkinRegistry* paneSkins() = 0;
    // Window slots: 0 setup window, 1 reverb editor, 2 + p the insert editor of pane p.
    virtual HostWindow* paneWindow(int slot) = 0;
    virtual void closePaneWindow(int slot) = 0;
    // The setup window's controls, or null.
    virtual ControlContainer* paneSetupControls() { return nullptr; }
    virtual void setPaneSetupTab(Korvat::int32 tab) = 0;

    // Builds (or reuses) the control of `tag` and shows the device value.
    void buildControl(Korvat::int32 tag, PValueContainer* container, Korvat::int32 pane);

private:
    void changePage(Korvat::int32 page, bool& answer);

    std::array<PValueContainer*, kPaneCount> paneControls{};
    std::vector<ZCustomPaneController*> controllers;
};

// The host-facing controller of one pane: the host finds the pane's controls by name, asks which
// parts of the template to show, builds the pane's view through it and reports the person's
// changes. Created with one reference; registers its container with the manager at construction.
// Host main thread.
class ZCustomPaneController final : public IPlugController, public IPlugController2, public IViewBuilder
{
public:
    ZCustomPaneController(HostServices* services, ZCustomPaneManager* manager, Korvat::int32 pane);
    ZCustomPaneController(const ZCustomPaneController&) = delete;
    ZCustomPaneController& operator=(const ZCustomPaneController&) = delete;

    // Answered with the object itself, so that the extension recognises its own pane controllers
    // among those the host holds (the host never asks for it).
    static constexpr Korvat::FUID iid{0x5E1A7C02, 0x9B3D4F61, 0xA8C2D7E4, 0x0F6B3192};
    // The controller behind a host-held pane controller, or null when it is not one of these.
    static ZCustomPaneController* from(Korvat::FUnknown* object);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // IPlugController
    Korvat::tresult findControl(const Korvat::char8* name, Korvat::FUnknown** control) override;
    Korvat::tresult controlChanged(HostParameter* control, Korvat::int32 tag) override;
    // IPlugController2
    Korvat::tresult isFeatureShown(const Korvat::char8* name) override;
    // IViewBuilder: "HardwareCustomPane" and "HardwareCustomPaneInChanSettingWindow".
    Korvat::tresult createView(const Korvat::char8* name, Korvat::FUnknown* parent,
                               Korvat::FUnknown** view) override;

    Korvat::int32 paneIndex() const { return pane; }
    PValueContainer& controls() { return container; }
    void forgetManager() { manager = nullptr; }

private:
    ~ZCustomPaneController();

    std::atomic<Korvat::uint32> refCount{1};
    ZCustomPaneManager* manager;
    Korvat::int32 pane;
    PValueContainer container;
};

} // namespace lx62::extension
