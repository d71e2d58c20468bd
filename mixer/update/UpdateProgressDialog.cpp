#include "mixer/update/UpdateProgressDialog.h"

#include "mixer/update/UpdateUi.h"

#include <QProgressBar>

#include <algorithm>
#include <climits>

UpdateProgressDialog::UpdateProgressDialog(const QString& label, const QString& cancelText, QWidget* parent)
    : QProgressDialog(label, cancelText, 0, 0, parent), m_bar(new QProgressBar)
{
    setBar(m_bar);
    setWindowTitle(UpdateUi::title());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoClose(false);
    setAutoReset(false);
    // Stops the timer that would show the dialog by itself: it shows only when asked.
    reset();
    apply();
}

void UpdateProgressDialog::setProgressMaximum(qint64 maximum)
{
    m_maximum = std::max<qint64>(maximum, 0);
    apply();
}

void UpdateProgressDialog::setProgressValue(qint64 value)
{
    m_value = std::max<qint64>(value, 0);
    apply();
}

void UpdateProgressDialog::apply()
{
    // The bar counts in int: drop low bits until the maximum fits.
    int shift = 0;
    while ((m_maximum >> shift) > INT_MAX) {
        ++shift;
    }
    const int maximum = static_cast<int>(m_maximum >> shift);
    m_bar->setRange(0, maximum);
    m_bar->setValue(maximum == 0 ? 0 : static_cast<int>(std::min(m_value >> shift, qint64{maximum})));
}
