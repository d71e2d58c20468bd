#include "mixer/app/shell/ShellTrace.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <cstdio>

namespace {

class MessageBoxWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (const auto* box = qobject_cast<QMessageBox*>(watched)) {
                ShellTrace::line(QStringLiteral("box ") + box->text());
                if (!box->informativeText().isEmpty()) {
                    QString advice = box->informativeText();
                    ShellTrace::line(QStringLiteral("box says ") + advice.replace(QLatin1Char('\n'), QLatin1Char(' ')));
                }
            }
        }
        return false;
    }
};

} // namespace

bool ShellTrace::enabled()
{
    static const bool on = !qEnvironmentVariableIsEmpty("LX62_TRACE_SHELL");
    return on;
}

void ShellTrace::line(const QString& text)
{
    if (!enabled()) {
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ShellTrace::watchMessageBoxes(QApplication& application)
{
    if (enabled()) {
        application.installEventFilter(new MessageBoxWatch(&application));
    }
}
