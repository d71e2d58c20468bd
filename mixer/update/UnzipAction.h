// The update action that extracts the downloaded packages, each on a thread of its own with one
// shared progress dialog, and puts a launcher for each package's installer into the action chain,
// ordered by the package groups. GUI thread only (the threads report back through the event loop).
#pragma once

#include "mixer/update/UpdateAction.h"
#include "mixer/update/UpdateTypes.h"

#include <QHash>
#include <QList>
#include <QVector>

#include <memory>

class DecompressThread;
class UpdateProgressDialog;

class UnzipAction : public UpdateAction
{
    Q_OBJECT

public:
    // Neither list is owned; launchers are inserted into actions.
    UnzipAction(QWidget* parent, const QList<DownloadedPackage*>* packages, QList<UpdateAction*>* actions);
    ~UnzipAction() override;

    void run() override;

    // The installer among the extracted files: the shortest path with an installer's suffix, the
    // first of equally short ones; empty when there is none.
    static QString findInstaller(const QStringList& files);
    // The suffixes an installer or firmware updater may have (case does not matter).
    static QStringList installerSuffixes();

    UpdateProgressDialog* progressDialog() const { return m_progress.get(); }
    int runningThreads() const { return static_cast<int>(m_threads.size()); }

public slots:
    void unzipProgress(int unzipped, int total);
    void unzipFinished();
    void canceled();

private:
    void insertLauncher(const DownloadedPackage& package, const QString& installer,
                        const QString& extractedFolder);
    const DownloadedPackage* packageOf(const QString& archivePath) const;
    // Notes a package that starts nothing: what it is, where it went (and was extracted to).
    void noteNothingToStart(const DownloadedPackage& package, const QString& extractedTo);
    // Tells the person of every package that started nothing, then ends the action.
    void end(bool ok);

    const QList<DownloadedPackage*>* m_packages;
    QList<UpdateAction*>* m_actions;
    std::unique_ptr<UpdateProgressDialog> m_progress;
    QVector<DecompressThread*> m_threads;
    QHash<DecompressThread*, int> m_extracted;
    QStringList m_nothingStarted;
    bool m_canceled = false;
};
