// The progress dialogs of the update ("Checking new software...", "Downloading...",
// "Extracting..."): title "Panorel LX62", never closing or resetting by themselves. Values are
// 64-bit and shown scaled, so totals above 2 GiB work. Unlike QProgressDialog::setValue, setting
// the progress never runs the event loop. GUI thread only.
#pragma once

#include <QProgressDialog>

class QProgressBar;

class UpdateProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    UpdateProgressDialog(const QString& label, const QString& cancelText, QWidget* parent);

    // Range 0..maximum; 0 shows a busy indicator.
    void setProgressMaximum(qint64 maximum);
    void setProgressValue(qint64 value);
    void addToMaximum(qint64 amount) { setProgressMaximum(m_maximum + amount); }
    void addToValue(qint64 amount) { setProgressValue(m_value + amount); }
    qint64 progressMaximum() const { return m_maximum; }
    qint64 progressValue() const { return m_value; }

private:
    void apply();

    QProgressBar* m_bar;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
};
