// Message box with the application's title and a fixed rule for the default button.
// GUI thread only.
#pragma once

#include <QMessageBox>

#include <functional>

class MyMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    MyMessageBox(QWidget* parent, Icon icon, const QString& text, StandardButtons buttons,
                 StandardButton defaultButton);

    // Run a box modally; the answer is the clicked button, Cancel when the box could not run.
    static StandardButton question(QWidget* parent, const QString& text, StandardButtons buttons = Ok,
                                   StandardButton defaultButton = NoButton);
    static StandardButton warning(QWidget* parent, const QString& text, StandardButtons buttons = Ok,
                                  StandardButton defaultButton = NoButton);
    static StandardButton critical(QWidget* parent, const QString& text, StandardButtons buttons = Ok,
                                   StandardButton defaultButton = NoButton);
    // A warning with a second paragraph that says what to do (the box's informative text).
    static StandardButton warning(QWidget* parent, const QString& text, const QString& advice,
                                  StandardButtons buttons = Ok);

    // The answer for a result of exec() on this box.
    StandardButton answer(int execResult) const;

    // Replaces exec() in question() and warning() so that tests answer without a person; the hook
    // gets the ready box and returns what exec() would. An empty hook restores exec().
    using ExecHook = std::function<int(MyMessageBox& box)>;
    static void setExecHook(ExecHook hook);

private:
    static StandardButton run(QWidget* parent, Icon icon, const QString& text, StandardButtons buttons,
                              StandardButton defaultButton, const QString& advice = {});
};
