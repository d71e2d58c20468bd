// One step of the update chain: a download, the extraction or a launch. An action ends by emitting
// finished(bool) once (true for success) and does not delete itself. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class UpdateAction : public QObject
{
    Q_OBJECT

public:
    // The widget is the action's parent and the parent of its message boxes.
    explicit UpdateAction(QWidget* parent);
    ~UpdateAction() override;

    virtual void run() = 0;

    QWidget* parentWidget() const { return m_parentWidget; }

signals:
    void finished(bool ok);

private:
    QPointer<QWidget> m_parentWidget;
};
