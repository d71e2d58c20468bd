#include "mixer/app/widgets/LXUtilities.h"

#include "mixer/app/widgets/MyMessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace NS_LXUtilities {

namespace {

constexpr int kDesignDpi = 96;

DocumentOpener& documentOpener()
{
    static DocumentOpener opener;
    return opener;
}

void warnLoadFailure(const QString& path)
{
    const QString text = QCoreApplication::translate("", "Failed to load \"%1\" document.").arg(path);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        MyMessageBox::warning(nullptr, text, documentOpenerAdvice(path), QMessageBox::Ok);
    } else {
        MyMessageBox::warning(nullptr, text, QMessageBox::Ok);
    }
}

} // namespace

namespace {
ModifierReader& modifierReader()
{
    static ModifierReader reader;
    return reader;
}
} // namespace

void setModifierReader(ModifierReader reader)
{
    modifierReader() = std::move(reader);
}

int keyboardModifiers()
{
    if (modifierReader()) {
        return modifierReader()() & int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return int(held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool isDriverSettingOff()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                             QStringLiteral("LX Editor"));
    return settings.value(QStringLiteral("useDriver"), 1).toInt() == 0;
}

bool isGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

QFont scaledFont(QWidget* reference, const QString& family, int pointSize)
{
    const int dpi = reference != nullptr ? reference->logicalDpiX() : kDesignDpi;
    QFont font(family);
    font.setPointSize(pointSize * kDesignDpi / (dpi > 0 ? dpi : kDesignDpi));
    font.setStyleHint(QFont::AnyStyle, QFont::NoAntialias);
    return font;
}

QString documentOpenerAdvice(const QString& path)
{
    const QFileInfo file(path);
    const bool pdf = file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    const QString viewer = pdf ? QCoreApplication::translate("", "a PDF viewer")
                               : QCoreApplication::translate("", "a program for this kind of file");
    // Without a desktop environment of its own, Qt hands documents to xdg-open.
    const QString needs =
        QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
            ? QCoreApplication::translate("", "Opening it needs %1 and xdg-open, the desktop's opener, which is "
                                              "not installed (on Debian: sudo apt-get install xdg-utils%2).")
                  .arg(viewer, pdf ? QStringLiteral(" evince") : QString())
            : QCoreApplication::translate("", "Opening it needs %1 that xdg-open, the desktop's opener, can "
                                              "start%2.")
                  .arg(viewer, pdf ? QStringLiteral(" (on Debian, for example: sudo apt-get install evince)")
                                   : QString());
    return needs + QStringLiteral("\n\n") +
           QCoreApplication::translate("", "The file is %1").arg(file.absoluteFilePath());
}

bool openFile(const QString& path, [[maybe_unused]] QWidget* parent)
{
    // The desktop's handler has no owner window, and Linux paths keep their "/".
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    const DocumentOpener& opener = documentOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

bool openDocument(QWidget* parent, const QString& path)
{
    if (!path.isNull() && openFile(path, parent)) {
        return true;
    }
    warnLoadFailure(path);
    return false;
}

bool openModuleDocument(QWidget* parent, const QString& fileName, [[maybe_unused]] const QString& moduleName)
{
    // The only module asked for is the program itself, and Linux cannot look the program up by
    // module name: its folder comes from the running executable.
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    if (openFile(path, parent)) {
        return true;
    }
    warnLoadFailure(path);
    return false;
}

void setDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

} // namespace NS_LXUtilities
