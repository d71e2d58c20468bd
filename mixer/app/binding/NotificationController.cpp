#include "mixer/app/binding/NotificationController.h"

#include "mixer/app/binding/AppEvents.h"

#include <cstring>

NotificationController::NotificationController(ILXParmlink* provider, QObject* receiver, uint16_t param,
                                               uint16_t element, const char* slot, Qt::ConnectionType type)
    : AbstractController(qobject_cast<QWidget*>(receiver))
{
    hide();
    if (receiver != nullptr && parentWidget() == nullptr) {
        connect(receiver, &QObject::destroyed, this, &QObject::deleteLater);
    }
    if (provider == nullptr) {
        return;
    }
    if (receiver != nullptr && slot != nullptr) {
        if (std::strstr(slot, "UINT32") != nullptr) {
            connect(this, SIGNAL(notification(UINT32)), receiver, slot, type);
        } else {
            connect(this, SIGNAL(notification()), receiver, slot, type);
        }
    }
    bind(param, element, provider);
}

void NotificationController::updateValue(ParamChangeEvent* event)
{
    emit notification(static_cast<UINT32>(event->value()));
    emit notification();
}
