// One update check from start to end: fetches the update list, reads the newer items, tests that
// the download host answers, shows the update dialog, runs the chosen downloads and then the chain
// of update actions (extraction, then the installers or the firmware updater). finish() comes once
// whenever a check ends, whatever the outcome. GUI thread only.
//
// The about view creates one with itself as parent and calls requestUpdateList with the installed
// versions; it keeps the application's controls blocked until finish().
#pragma once

#include "mixer/update/UpdateTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class HostCheck;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;
class UpdateAction;
class UpdateItemList;
class UpdateProgressDialog;

class ConfirmUpdate : public QObject
{
    Q_OBJECT

public:
    explicit ConfirmUpdate(QWidget* parent);
    ~ConfirmUpdate() override;

    // Starts a check; ignored while one runs.
    void requestUpdateList(const InstalledVersions& installed);
    bool isRunning() const { return m_running; }

    const InstalledVersions& installedVersions() const { return m_installed; }
    const UpdateItemList* itemList() const { return m_list.get(); }
    HostCheck* hostCheck() const { return m_hostCheck; }
    UpdateProgressDialog* progressDialog() const { return m_progress.get(); }
    const QList<UpdateAction*>& actions() const { return m_actions; }

signals:
    void finish();

private slots:
    void replyFinished();
    void onAction();
    void finished(bool ok);
    void downloadFinished(bool ok);
    void hostCheckFinished(bool ok);
    void canceled();

private:
    void get(const QUrl& url);
    void closeProgress();
    void end();
    void clearActions();
    void clearPackages();
    void dropDependentPackages();
    void runFirstAction();

    QList<UpdateAction*> m_actions;
    QPointer<QWidget> m_parentWidget;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    int m_started = 0;
    int m_finished = 0;
    InstalledVersions m_installed{};
    std::unique_ptr<UpdateItemList> m_list;
    HostCheck* m_hostCheck;
    std::unique_ptr<UpdateProgressDialog> m_progress;
    QList<DownloadedPackage*> m_packages;
    QUrl m_listUrl;
    int m_redirects = 0;
    bool m_listTooLarge = false;
    bool m_running = false;
    // Rows to be installed whose download failed, and whether any download failed.
    QList<UpdateFlags> m_failedInstalls;
    bool m_anyDownloadFailed = false;
};
