#include "mixer/update/ConfirmUpdate.h"

#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/DownloadPrg.h"
#include "mixer/update/HostCheck.h"
#include "mixer/update/UnzipAction.h"
#include "mixer/update/UpdateItemList.h"
#include "mixer/update/UpdateProgressDialog.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/UpdateUi.h"
#include "mixer/update/UpdateUrl.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWidget>

namespace {

QString connectionErrorText()
{
    return ConfirmUpdate::tr(
        "Internet connection error. Check that your computer is correctly connected to the "
        "Internet, or try again after a while.");
}

// A list the server sent that is no list this program reads: the network is not to blame.
QString unreadableListText()
{
    return ConfirmUpdate::tr("Failed to read the update list.\nThe list the server sent is too large to be an "
                             "update list. Try again after a while.");
}

// Whether a package must wait for one whose download failed: they share a package number, or the
// failed one comes earlier in a group they share.
bool dependsOn(const UpdateFlags& package, const UpdateFlags& failed)
{
    if (package.hasPackageNumbers() && failed.hasPackageNumbers() && package.sharesPackageNumber(failed)) {
        return true;
    }
    for (auto group = package.groups.cbegin(); group != package.groups.cend(); ++group) {
        if (failed.groups.contains(group.key()) && failed.groups.value(group.key()) < group.value()) {
            return true;
        }
    }
    return false;
}

} // namespace

ConfirmUpdate::ConfirmUpdate(QWidget* parent)
    : QObject(parent), m_parentWidget(parent), m_manager(new QNetworkAccessManager(this)),
      m_hostCheck(new HostCheck(this)),
      m_progress(std::make_unique<UpdateProgressDialog>(tr("Checking new software..."), tr("Cancel"), parent))
{
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setProgressMaximum(0);
}

ConfirmUpdate::~ConfirmUpdate()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    clearActions();
    clearPackages();
}

void ConfirmUpdate::clearActions()
{
    const QList<UpdateAction*> actions = std::exchange(m_actions, {});
    qDeleteAll(actions);
}

void ConfirmUpdate::clearPackages()
{
    const QList<DownloadedPackage*> packages = std::exchange(m_packages, {});
    qDeleteAll(packages);
}

void ConfirmUpdate::requestUpdateList(const InstalledVersions& installed)
{
    if (m_running || m_reply) {
        return;
    }
    m_running = true;
    m_installed = installed;
    clearActions();
    clearPackages();
    m_started = 0;
    m_finished = 0;
    m_failedInstalls.clear();
    m_anyDownloadFailed = false;
    m_redirects = 0;
    m_listUrl = QUrl(UpdateSettings::listUrl());
    connect(m_progress.get(), &QProgressDialog::canceled, this, &ConfirmUpdate::canceled,
            Qt::UniqueConnection);
    m_progress->show();
    get(m_listUrl);
}

void ConfirmUpdate::get(const QUrl& url)
{
    m_listTooLarge = false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    // The list is read whole, so it may not grow without bound.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_reply && (received > UpdateItemList::kMaxListBytes || total > UpdateItemList::kMaxListBytes)) {
            m_listTooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &ConfirmUpdate::replyFinished);
}

void ConfirmUpdate::canceled()
{
    if (!m_reply && !m_hostCheck->isRunning()) {
        return;
    }
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_hostCheck->abort();
    closeProgress();
    end();
}

void ConfirmUpdate::closeProgress()
{
    disconnect(m_progress.get(), &QProgressDialog::canceled, this, &ConfirmUpdate::canceled);
    m_progress->hide();
}

void ConfirmUpdate::replyFinished()
{
    QNetworkReply* reply = m_reply;
    if (reply == nullptr || sender() != reply) {
        return;
    }
    m_reply = nullptr;
    reply->deleteLater();

    if (m_listTooLarge || reply->bytesAvailable() > UpdateItemList::kMaxListBytes) {
        closeProgress();
        UpdateUi::warning(m_parentWidget, unreadableListText());
        end();
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && error != QNetworkReply::ContentNotFoundError) {
        closeProgress();
        UpdateUi::warning(m_parentWidget, connectionErrorText());
        end();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (error == QNetworkReply::NoError && status >= 300 && status < 400 && target.isValid()) {
        const QUrl next = m_listUrl.resolved(target.toUrl());
        // A list is fetched over http(s) only, a few hops at most.
        if (++m_redirects > UpdateUrl::kMaxRedirects || !UpdateUrl::isRedirectAllowed(m_listUrl, next) ||
            next.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
            closeProgress();
            UpdateUi::warning(m_parentWidget, connectionErrorText());
            end();
            return;
        }
        m_listUrl = next;
        get(m_listUrl);
        return;
    }
    if (error == QNetworkReply::NoError) {
        m_list = std::make_unique<UpdateItemList>();
        m_list->read(reply->readAll(), m_installed);
        if (m_list->count() > 0) {
            // The dialog stays up (and Cancel works) until the download host has answered.
            connect(m_hostCheck, &HostCheck::finished, this, &ConfirmUpdate::hostCheckFinished,
                    Qt::UniqueConnection);
            m_hostCheck->check(QUrl(m_list->item(0)->fileUrl));
            return;
        }
        if (m_list->refusedCount() > 0) {
            closeProgress();
            UpdateUi::warning(m_parentWidget, tr("The update list offered nothing this program may fetch."));
            end();
            return;
        }
    }
    closeProgress();
    UpdateUi::information(m_parentWidget, tr("Your software is the latest version."));
    end();
}

void ConfirmUpdate::hostCheckFinished(bool ok)
{
    disconnect(m_hostCheck, nullptr, this, nullptr);
    closeProgress();
    if (!ok || !m_list || m_list->count() == 0) {
        UpdateUi::warning(m_parentWidget, connectionErrorText());
        end();
        return;
    }
    QList<UpdateAction*> downloads;
    {
        ConfirmUpdateDlg dialog(m_parentWidget);
        for (int i = 0; i < m_list->count(); ++i) {
            dialog.addItem(*m_list->item(i));
        }
        QPointer<ConfirmUpdate> alive(this);
        const int result = UpdateUi::exec(dialog);
        if (!alive) {
            return;
        }
        if (result != QDialog::Accepted) {
            end();
            return;
        }
        if (!UpdateServices::current().isDeviceConnected()) {
            end();
            return;
        }
        dialog.createActions(downloads);
    }
    m_started = static_cast<int>(downloads.size());
    m_finished = 0;
    if (m_started == 0) {
        end();
        return;
    }
    // Every download has its connection before the first one starts, so none can finish unseen.
    for (UpdateAction* action : downloads) {
        connect(action, &UpdateAction::finished, this, &ConfirmUpdate::downloadFinished);
    }
    for (UpdateAction* action : downloads) {
        action->run();
    }
}

void ConfirmUpdate::downloadFinished(bool ok)
{
    auto* download = qobject_cast<DownloadPrg*>(sender());
    if (download == nullptr) {
        return;
    }
    download->disconnect(this);
    if (ok && download->installFlag()) {
        m_packages.append(new DownloadedPackage{download->downloadedFile(), download->flags()});
    }
    if (!ok) {
        m_anyDownloadFailed = true;
        if (download->installFlag()) {
            m_failedInstalls.append(download->flags());
        }
    }
    download->deleteLater();
    if (++m_finished != m_started) {
        return;
    }
    // Every download has ended: the outcome does not depend on which one ended last.
    dropDependentPackages();
    if (!m_packages.isEmpty()) {
        m_actions.append(new UnzipAction(m_parentWidget, &m_packages, &m_actions));
        onAction();
        return;
    }
    if (!m_anyDownloadFailed) {
        UpdateUi::information(m_parentWidget, tr("Download completed."));
    }
    end();
}

void ConfirmUpdate::dropDependentPackages()
{
    for (qsizetype i = m_packages.size() - 1; i >= 0; --i) {
        for (const UpdateFlags& failed : std::as_const(m_failedInstalls)) {
            if (dependsOn(m_packages[i]->flags, failed)) {
                delete m_packages.takeAt(i);
                break;
            }
        }
    }
}

void ConfirmUpdate::onAction()
{
    if (m_actions.isEmpty()) {
        end();
        return;
    }
    runFirstAction();
}

void ConfirmUpdate::runFirstAction()
{
    UpdateAction* first = m_actions.constFirst();
    connect(first, &UpdateAction::finished, this, &ConfirmUpdate::finished, Qt::UniqueConnection);
    first->run();
}

void ConfirmUpdate::finished(bool ok)
{
    auto* action = qobject_cast<UpdateAction*>(sender());
    if (action == nullptr) {
        return;
    }
    disconnect(action, &UpdateAction::finished, this, &ConfirmUpdate::finished);
    if (!ok) {
        end();
        return;
    }
    m_actions.removeOne(action);
    action->deleteLater();
    if (m_actions.isEmpty()) {
        end();
        return;
    }
    runFirstAction();
}

void ConfirmUpdate::end()
{
    if (!m_running) {
        return;
    }
    m_running = false;
    emit finish();
}
