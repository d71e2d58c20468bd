#include "mixer/app/widgets/MyMessageBox.h"

#include <QPointer>

#include <memory>

namespace {

MyMessageBox::ExecHook& execHook()
{
    static MyMessageBox::ExecHook hook;
    return hook;
}

} // namespace

MyMessageBox::MyMessageBox(QWidget* parent, Icon icon, const QString& text, StandardButtons buttons,
                           StandardButton defaultButton)
    : QMessageBox(icon, QStringLiteral("Panorel LX62"), text, buttons, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    // Texts carry file paths, which must never be read as markup.
    setTextFormat(Qt::PlainText);
    for (uint flag = Ok; flag <= RestoreDefaults; flag <<= 1) {
        const auto standard = StandardButton(flag);
        if (!buttons.testFlag(standard)) {
            continue;
        }
        const bool isDefault = defaultButton == NoButton ? buttonRole(button(standard)) == AcceptRole
                                                         : standard == defaultButton;
        if (isDefault) {
            setDefaultButton(standard);
        }
    }
}

QMessageBox::StandardButton MyMessageBox::answer(int execResult) const
{
    if (execResult == -1) {
        return Cancel;
    }
    return standardButton(clickedButton());
}

void MyMessageBox::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

QMessageBox::StandardButton MyMessageBox::run(QWidget* parent, Icon icon, const QString& text,
                                              StandardButtons buttons, StandardButton defaultButton,
                                              const QString& advice)
{
    auto box = std::make_unique<MyMessageBox>(parent, icon, text, buttons, defaultButton);
    if (!advice.isEmpty()) {
        box->setInformativeText(advice);
    }
    const QPointer<MyMessageBox> alive(box.get());
    const int result = execHook() ? execHook()(*box) : box->exec();
    if (alive.isNull()) {
        // Deleted with its parent while it ran: it was never answered.
        (void)box.release();
        return Cancel;
    }
    return box->answer(result);
}

QMessageBox::StandardButton MyMessageBox::question(QWidget* parent, const QString& text,
                                                   StandardButtons buttons, StandardButton defaultButton)
{
    return run(parent, Question, text, buttons, defaultButton);
}

QMessageBox::StandardButton MyMessageBox::warning(QWidget* parent, const QString& text,
                                                  StandardButtons buttons, StandardButton defaultButton)
{
    return run(parent, Warning, text, buttons, defaultButton);
}

QMessageBox::StandardButton MyMessageBox::warning(QWidget* parent, const QString& text, const QString& advice,
                                                  StandardButtons buttons)
{
    return run(parent, Warning, text, buttons, NoButton, advice);
}

QMessageBox::StandardButton MyMessageBox::critical(QWidget* parent, const QString& text,
                                                   StandardButtons buttons, StandardButton defaultButton)
{
    return run(parent, Critical, text, buttons, defaultButton);
}
