// An invisible controller that turns the changes of one device parameter into a Qt signal for a
// receiver's slot.
#pragma once

#include "mixer/app/binding/AbstractController.h"

#include <cstdint>

// The type name that slots taking a parameter value use in their signatures.
using UINT32 = uint32_t;

// GUI thread only (see AbstractController).
class NotificationController : public AbstractController
{
    Q_OBJECT

public:
    // Connects notification(UINT32) to `slot` when its signature contains "UINT32", otherwise the
    // parameterless notification, then binds. With a null provider it stays unbound and
    // unconnected. A child of the receiver when that is a widget, otherwise deleted with it.
    NotificationController(ILXParmlink* provider, QObject* receiver, uint16_t param, uint16_t element,
                           const char* slot, Qt::ConnectionType type);

signals:
    void notification(UINT32 value);
    void notification();

protected:
    void updateValue(ParamChangeEvent* event) override;
};
