// The service object's request and state flags.
#pragma once

#include <array>
#include <atomic>

// Request and state flags. The driver's and the server's threads set some of them; the host's
// main thread takes them in its idle call (exchange to false before acting, so that a request made
// meanwhile is kept for the next call). Each is one atomic byte.
struct ServiceFlags
{
    std::atomic<bool> rescanRequested{false};
    std::atomic<bool> connectRequested{false};
    std::atomic<bool> disconnectRequested{false};
    std::atomic<bool> deviceIdentified{false};
    std::atomic<bool> initialSceneDue{false};
    std::atomic<bool> panesRefreshDue{false};
    std::atomic<bool> removePanesDue{false};
    std::atomic<bool> createPanesDue{false};
    std::atomic<bool> rebuildPanesDue{false};
    std::atomic<bool> portRegistryChanged{false};
    std::atomic<bool> toggleReverbWindow{false};
    std::atomic<bool> reopenReverbWindow{false};
    std::atomic<bool> toggleSetupWindow{false};
    std::array<std::atomic<bool>, 9> toggleInsertWindow{};
    std::array<std::atomic<bool>, 9> reopenInsertWindow{};
    std::atomic<bool> sampleRateCheckDue{false};
    std::atomic<bool> dspAvailable{false};
    std::atomic<bool> reverbTimeListDue{false};
    std::atomic<bool> projectSaved{false};
    std::atomic<bool> deviceChangedSinceSave{false};
    std::atomic<bool> newerHostGeneration{false};
    std::atomic<bool> projectLoading{false};
    std::atomic<bool> projectActive{false};
    std::atomic<bool> olderHostBuild{false};
};
