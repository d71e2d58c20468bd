// What the update check needs of the application around it. The mixer's about view installs its own
// services (the device link and the application's document opener); without them the update uses
// the defaults below, which rely on Qt alone. GUI thread only.
#pragma once

#include <QString>

class QWidget;

class UpdateServices
{
public:
    virtual ~UpdateServices();

    // Whether the device is connected when the user starts the update (default: true).
    virtual bool isDeviceConnected();
    // The user's documents folder (default: the desktop's, or the home folder).
    virtual QString documentsFolder();
    // Opens a downloaded document with the desktop's handler; on failure warns "Failed to load
    // "%1" document." and answers false.
    virtual bool openDocument(QWidget* parent, const QString& path);
    // Asks the application to close its windows and end, after an installer has started.
    virtual void closeApplication();

    // The services in use: the installed ones, else the defaults.
    static UpdateServices& current();
    // Installs services (not owned; null restores the defaults).
    static void setCurrent(UpdateServices* services);
};
