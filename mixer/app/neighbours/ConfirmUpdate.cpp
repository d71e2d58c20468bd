#include "mixer/app/neighbours/ConfirmUpdate.h"

#include <QTimer>

ConfirmUpdate::ConfirmUpdate(QObject* parent) : QObject(parent) {}

void ConfirmUpdate::requestUpdateList(const UpdateVersionRecord& versions)
{
    if (m_running) {
        return;
    }
    m_running = true;
    m_versions = versions;
    // Asynchronous like a real check: the caller sets up its waiting state before finish() comes.
    QTimer::singleShot(0, this, &ConfirmUpdate::end);
}

void ConfirmUpdate::end()
{
    m_running = false;
    emit finish();
}
