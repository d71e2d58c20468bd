// The software update check started from the about view.
//
// The update check itself does not exist yet in this application: a request ends at once, with
// nothing fetched and nothing offered, and finish() is emitted as after any check.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>

// The installed versions: 0..2 the device firmware Boot, Main and Sub (major << 24 | minor << 16),
// 3 the driver and 4 the applications package (a << 24 | b << 16 | c << 8); 0 when not found.
using UpdateVersionRecord = std::array<uint32_t, 5>;

// GUI thread only.
class ConfirmUpdate : public QObject
{
    Q_OBJECT

public:
    explicit ConfirmUpdate(QObject* parent);

    // Starts the check; ignored while one is running.
    void requestUpdateList(const UpdateVersionRecord& versions);
    bool isRunning() const { return m_running; }
    const UpdateVersionRecord& installedVersions() const { return m_versions; }

signals:
    // The check, or the update it led to, has ended, whatever the outcome.
    void finish();

private:
    void end();

    UpdateVersionRecord m_versions{};
    bool m_running = false;
};
