#include "mixer/app/binding/AbstractController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/MemObserver.h"
#include "mixer/app/binding/WideText.h"

#include "platform/com/ComApi.h"
#include "protocol/ParamIds.h"

#include <QCoreApplication>
#include <QPainter>

namespace param = lx62::protocol::param;

AbstractController::AbstractController(QWidget* parent) : QWidget(parent), m_parentWidget(parent) {}

AbstractController::~AbstractController()
{
    removeObserver();
    m_bound = false;
    m_provider = nullptr;
}

void AbstractController::removeObserver()
{
    if (m_provider && m_observer) {
        m_provider->removeMemObserver(m_param, m_element, m_observer.get());
    }
    m_observer.reset();
}

void AbstractController::bind(uint16_t param, uint16_t element, ILXParmlink* provider)
{
    removeObserver();
    m_param = param;
    m_element = element;
    if (provider == nullptr) {
        m_bound = false;
        m_provider = nullptr;
        return;
    }
    m_observer = std::make_unique<MemObserver>(this);
    if (provider != m_provider.get()) {
        m_provider = lx62::com::ComPtr<ILXParmlink>(provider);
    }
    // A device change may arrive as soon as the observer is listed.
    m_bound = true;
    m_provider->addMemObserver(param, element, m_observer.get());

    int32_t value = 0;
    m_provider->getValue(param, element, &value, 0);
    LPOLESTR text = nullptr;
    m_provider->valueToText(param, element, value, &text);
    // The first display takes the same road as every later change.
    m_observer->notify(param, element, value, text);
    CoTaskMemFree(text);
}

void AbstractController::setValue(int32_t value)
{
    if (m_provider) {
        m_provider->setValue(m_param, m_element, value, 0, 0, true);
    }
}

bool AbstractController::getRange(int32_t* minimum, int32_t* maximum, bool* isSigned) const
{
    if (!m_provider) {
        return false;
    }
    int32_t signedness = 0;
    if (FAILED(m_provider->getRange(m_param, minimum, maximum, &signedness))) {
        return false;
    }
    if (isSigned != nullptr) {
        *isSigned = signedness != 0;
    }
    return true;
}

void AbstractController::applyFaderLink()
{
    if (m_provider == nullptr ||
        (m_param != param::ChSendMixBus1Level && m_param != param::ChSendMixBus2Level)) {
        return;
    }
    int32_t linked = 0;
    if (SUCCEEDED(m_provider->getValue(param::ChFaderLinkOnf, m_element, &linked, 0)) && linked == 0) {
        m_provider->setValue(param::ChFaderLinkOnf, m_element, 1, 0, 0, true);
    }
}

bool AbstractController::getDefault(int32_t* value, bool* isSigned) const
{
    if (!m_provider) {
        return false;
    }
    int32_t signedness = 0;
    if (FAILED(m_provider->getDefault(m_param, value, &signedness, m_element))) {
        return false;
    }
    if (isSigned != nullptr) {
        *isSigned = signedness != 0;
    }
    return true;
}

void AbstractController::postParamChange(int32_t value, LPCOLESTR text)
{
    if (!m_bound) {
        return;
    }
    QCoreApplication::postEvent(this, new ParamChangeEvent(value, fromWideText(text)));
}

void AbstractController::paintContents(QPainter*) {}

void AbstractController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintContents(&painter);
}

void AbstractController::customEvent(QEvent* event)
{
    if (event->type() != appEventType(kParamChangeEvent) || !m_provider) {
        return;
    }
    if (auto* change = dynamic_cast<ParamChangeEvent*>(event)) {
        updateValue(change);
    }
}
