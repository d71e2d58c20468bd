#include "mixer/update/UpdateUi.h"

#include <QDialog>

namespace UpdateUi {

namespace {

ExecHook& hook()
{
    static ExecHook instance;
    return instance;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, title(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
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
    QMessageBox box(QMessageBox::Question, title(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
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
