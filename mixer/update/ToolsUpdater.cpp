#include "mixer/update/ToolsUpdater.h"

#include "mixer/update/SpawnedProcess.h"
#include "mixer/update/UpdateServices.h"

#include <QTextDocument>

ToolsUpdater::ToolsUpdater(QWidget* parent, const QString& path, const QMap<int, int>& groups,
                           const QString& name)
    : Launcher(parent, path, groups), m_name(name)
{
}

QString ToolsUpdater::confirmationText(const QString& name)
{
    // The name comes from the update list: as plain text, it cannot add markup to the box.
    const QString text =
        tr("This application will terminate after the %1 installer launches.\n\nFollow the on-screen "
           "instructions to install.\n(For details, refer to the installation guide included in the "
           "compressed "
           "file. )")
            .arg(name);
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QStringList ToolsUpdater::commandFor(const QString& path)
{
    return {path};
}

void ToolsUpdater::startVerified()
{
    QPointer<ToolsUpdater> alive(this);
    if (!prepareExecutable()) {
        tellStartFailed(tr("the file changed after it was checked"));
        if (alive) {
            emit finished(false);
        }
        return;
    }
    m_process = new SpawnedProcess(this);
    if (!m_process->start(commandFor(path()), true)) {
        tellStartFailed(m_process->errorString());
        if (alive) {
            emit finished(false);
        }
        return;
    }
    UpdateServices::current().closeApplication();
    emit finished(true);
}
