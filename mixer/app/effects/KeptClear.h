// Controls of the window that opens effect windows which a person reaches for while they are open.
#pragma once

#include <QList>
#include <QRect>

// Implemented by that window (a QWidget); the effect windows the program places keep off these.
class IKeptClear
{
public:
    // In screen coordinates; besides the window's tool bar, which is kept clear anyway.
    virtual QList<QRect> keptClear() const = 0;

protected:
    ~IKeptClear() = default;
};
