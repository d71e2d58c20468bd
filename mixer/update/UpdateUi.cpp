#include "mixer/update/UpdateUi.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace UpdateUi {

namespace {

ExecHook& hook()
{
    static ExecHook instance;
    return instance;
}

// A run of text with no place to break it (a long path) would make a box as wide as the screen
// and cut the run off: a run wider than the screen leaves room for is given places to break, after
// its separators and every few characters, so that the box wraps it.
QString breakable(const QString& text, const QFontMetrics& metrics, int width)
{
    constexpr int kPiece = 16;
    QString result;
    QString run;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(run) <= width) {
            result += run;
        } else {
            int since = 0;
            for (const QChar c : run) {
                result += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('\\') || ++since >= kPiece) {
                    result += QChar(0x200B); // zero width space
                    since = 0;
                }
            }
        }
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            result += c;
        } else {
            run += c;
        }
    }
    flush();
    return result;
}

// A message box for plain text that stays within its screen.
void setPlainText(QMessageBox& box, const QString& text)
{
    const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
    // The screen less the box's icon, margins and frame.
    constexpr int kAroundText = 160;
    const int width =
        std::max(screen != nullptr ? screen->availableGeometry().width() : 800, 2 * kAroundText) -
        kAroundText;
    box.setTextFormat(Qt::PlainText);
    box.setText(breakable(text, QFontMetrics(box.font()), width));
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, title(), QString(), QMessageBox::Ok, parent);
    setPlainText(box, text);
    exec(box);
}

} // namespace

QString title()
{
    return QStringLiteral("Panorel LX62");
}

void setExecHook(ExecHook newHook)
{
    hook() = std::move(newHook);
}

int exec(QDialog& dialog)
{
    if (hook()) {
        return hook()(dialog);
    }
    return dialog.exec();
}

void information(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, text);
}

void warning(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Warning, text);
}

void critical(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, text);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, title(), QString(), buttons, parent);
    setPlainText(box, text);
    box.setDefaultButton(defaultButton);
    const int result = exec(box);
    if (box.clickedButton() != nullptr) {
        return box.standardButton(box.clickedButton());
    }
    return buttons.testFlag(static_cast<QMessageBox::StandardButton>(result))
               ? static_cast<QMessageBox::StandardButton>(result)
               : QMessageBox::Cancel;
}

} // namespace UpdateUi
