// The update action that starts what a package brought: it checks the file's detached signature
// against the update key (off the GUI thread), asks the user only about a file that verified, and
// then starts it. A refused signature and a failed start are both shown to the user; a file that
// does not verify is never put to the user as something to confirm, and what was extracted with it
// is removed. GUI thread only.
#pragma once

#include "mixer/update/SignatureCheck.h"
#include "mixer/update/UpdateAction.h"

#include <QMap>
#include <QString>

#include <sys/types.h>

class Launcher : public UpdateAction
{
    Q_OBJECT

public:
    Launcher(QWidget* parent, const QString& path, const QMap<int, int>& groups);
    ~Launcher() override;

    // Verifies, then asks, then starts (startVerified); ends with finished(false) when the file is
    // refused or the user does not continue.
    void run() override;

    const QString& path() const { return m_path; }
    const QMap<int, int>& groups() const { return m_groups; }

    // A box with the rich text and the buttons Continue and Cancel; on anything but Continue the
    // action emits finished(false) and the answer is false.
    bool confirm(const QString& richText);
    // The folder the file was extracted into for this update alone: removed whole when the file is
    // refused, so that nothing refused stays in the download folder.
    void setExtractedFolder(const QString& folder) { m_extractedFolder = folder; }

protected:
    // The question put to the user once the file has verified (rich text).
    virtual QString confirmation() const = 0;
    // Starts the verified and confirmed file.
    virtual void startVerified() = 0;
    // Makes the verified file executable, provided it is still the file that was verified.
    bool prepareExecutable();
    void tellStartFailed(const QString& error);

private:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        qint64 modified = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const QString& path);
    void tellRefused();

    QString m_path;
    QString m_extractedFolder;
    QMap<int, int> m_groups;
    Identity m_verified;
};
