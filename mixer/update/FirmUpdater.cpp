#include "mixer/update/FirmUpdater.h"

#include "mixer/update/SpawnedProcess.h"

FirmUpdater::FirmUpdater(QWidget* parent, const QString& path, const QMap<int, int>& groups)
    : Launcher(parent, path, groups)
{
}

QString FirmUpdater::confirmationText()
{
    static const QString text =
        tr("The system starts the %1 firmware update.<BR><BR>Close other applications before "
           "updating.<BR><B>While "
           "updating, make sure to never turn off the power of the %1 or unplug the cables.</B>")
            .arg(QStringLiteral("LX62"));
    return text;
}

void FirmUpdater::startVerified()
{
    QPointer<FirmUpdater> alive(this);
    if (!prepareExecutable()) {
        tellStartFailed(tr("the file changed after it was checked"));
        if (alive) {
            process_err();
        }
        return;
    }
    m_process = new SpawnedProcess(this);
    connect(m_process, &SpawnedProcess::finished, this, &FirmUpdater::process_finished);
    if (!m_process->start({path(), QStringLiteral("-r")})) {
        tellStartFailed(m_process->errorString());
        if (alive) {
            process_err();
        }
    }
}

void FirmUpdater::process_finished(int exitCode, bool crashed)
{
    emit finished(!crashed && exitCode != 0);
}

void FirmUpdater::process_err()
{
    emit finished(false);
}
