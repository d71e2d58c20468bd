#include "mixer/update/UpdateAction.h"

UpdateAction::UpdateAction(QWidget* parent) : QObject(parent), m_parentWidget(parent) {}

UpdateAction::~UpdateAction() = default;
