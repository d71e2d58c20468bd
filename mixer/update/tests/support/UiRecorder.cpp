#include "mixer/update/tests/support/UiRecorder.h"

#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/UpdateUi.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QPushButton>

namespace lx62::update::testing {

UiRecorder::UiRecorder()
{
    UpdateUi::setExecHook([this](QDialog& dialog) { return answer(dialog); });
}

UiRecorder::~UiRecorder()
{
    UpdateUi::setExecHook(nullptr);
}

QList<ShownBox> UiRecorder::boxes() const
{
    QList<ShownBox> result;
    for (const ShownBox& box : m_shown) {
        if (box.kind == QLatin1String("QMessageBox")) {
            result << box;
        }
    }
    return result;
}

bool UiRecorder::click(QMessageBox& box, const QString& buttonText)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text().remove(QLatin1Char('&')) == buttonText) {
            button->click();
            return true;
        }
    }
    return false;
}

int UiRecorder::answer(QDialog& dialog)
{
    ShownBox shown;
    shown.kind = QString::fromLatin1(dialog.metaObject()->className());
    shown.title = dialog.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        shown.text = box->text().remove(QChar(0x200B));
        shown.icon = box->icon();
        shown.format = box->textFormat();
        for (QAbstractButton* button : box->buttons()) {
            shown.buttons << button->text().remove(QLatin1Char('&'));
        }
    }
    m_shown << shown;

    if (m_handler) {
        const int result = m_handler(dialog);
        if (result != -1) {
            return result;
        }
    }
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        for (const QString& text :
             {QStringLiteral("Continue"), QStringLiteral("Yes"), QStringLiteral("OK")}) {
            if (click(*box, text)) {
                return box->result();
            }
        }
        return QDialog::Rejected;
    }
    if (auto* update = qobject_cast<ConfirmUpdateDlg*>(&dialog)) {
        update->startButton()->click();
        return update->result();
    }
    return QDialog::Rejected;
}

} // namespace lx62::update::testing
