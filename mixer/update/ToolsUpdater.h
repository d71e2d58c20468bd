// Starts the installer of a software package, then closes the application so that the installer
// can replace it. The installer asks for the rights it needs itself. GUI thread only.
#pragma once

#include "mixer/update/Launcher.h"

#include <QStringList>

class SpawnedProcess;

class ToolsUpdater : public Launcher
{
    Q_OBJECT

public:
    ToolsUpdater(QWidget* parent, const QString& path, const QMap<int, int>& groups, const QString& name);

    const QString& name() const { return m_name; }
    // The confirmation for a package name, as rich text with the name escaped.
    static QString confirmationText(const QString& name);
    // The program and its arguments for an installer: the installer itself, alone.
    static QStringList commandFor(const QString& path);

    SpawnedProcess* process() const { return m_process; }

protected:
    QString confirmation() const override { return confirmationText(m_name); }
    void startVerified() override;

private:
    QString m_name;
    SpawnedProcess* m_process = nullptr;
};
