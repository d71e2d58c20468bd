// Runs the firmware updater of a firmware package ("-r") and waits for it; the updater reports
// success with an exit code other than 0. GUI thread only.
#pragma once

#include "mixer/update/Launcher.h"

class SpawnedProcess;

class FirmUpdater : public Launcher
{
    Q_OBJECT

public:
    FirmUpdater(QWidget* parent, const QString& path, const QMap<int, int>& groups);

    // The confirmation shown before the updater starts (built once per run of the application).
    static QString confirmationText();

    SpawnedProcess* process() const { return m_process; }

public slots:
    void process_finished(int exitCode, bool crashed);
    void process_err();

protected:
    QString confirmation() const override { return confirmationText(); }
    void startVerified() override;

private:
    SpawnedProcess* m_process = nullptr;
};
