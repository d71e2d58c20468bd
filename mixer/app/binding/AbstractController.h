// Base widget of every control that shows and edits one device parameter (parameter id and
// element). A bound control learns every change, its own writes included, as a ParamChangeEvent
// delivered on the GUI thread, and updates its display only then.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "mixer/app/binding/MemObserver.h"
#include "platform/com/ComPtr.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

class ParamChangeEvent;
class QPainter;

// GUI thread only, except postParamChange, which the server's threads call through the observer.
class AbstractController : public QWidget, public ParamChangeSink
{
    Q_OBJECT
    // The film strip by name, also for controls built into a panel module with its own copy of
    // this class.
    Q_PROPERTY(QString filmStripImage READ filmStripImage)
    Q_PROPERTY(int filmStripFrames READ filmStripFrames)

public:
    explicit AbstractController(QWidget* parent);
    ~AbstractController() override;

    // Binds to (param, element) of the provider, replacing any binding; a null provider unbinds.
    // The current value arrives as an event once the event loop runs.
    void bind(uint16_t param, uint16_t element, ILXParmlink* provider);
    // Writes the value to the device (index 0, no flags, sent); nothing while unbound.
    void setValue(int32_t value);
    // Before a level of mix 1 or 2 (ids 12, 13) is written, switches the element's fader link
    // (id 1) on when it is off. Other ids: nothing.
    void applyFaderLink();
    // The parameter's range; false while unbound or when the server refuses. isSigned may be null.
    bool getRange(int32_t* minimum, int32_t* maximum, bool* isSigned) const;
    bool getDefault(int32_t* value, bool* isSigned) const;
    // Posts the change to this controller while bound. Any thread; the text is copied here.
    void postParamChange(int32_t value, LPCOLESTR text) override;

    bool isBound() const { return m_provider != nullptr; }
    uint16_t param() const { return m_param; }
    uint16_t element() const { return m_element; }
    ILXParmlink* provider() const { return m_provider.get(); }
    // The widget given to the constructor.
    QWidget* ownerWidget() const { return m_parentWidget; }

    // The film strip a control is drawn from: its image file and the frames the control cuts it
    // into (stacked top to bottom); no image for a control drawn otherwise.
    struct FilmStrip
    {
        QString image;
        int frames = 0;
    };
    virtual FilmStrip filmStrip() const { return {}; }
    QString filmStripImage() const { return filmStrip().image; }
    int filmStripFrames() const { return filmStrip().frames; }

protected:
    virtual void paintContents(QPainter* painter);
    virtual void updateValue(ParamChangeEvent* event) = 0;

    void paintEvent(QPaintEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void removeObserver();

    QWidget* const m_parentWidget;
    uint16_t m_param = 0;
    uint16_t m_element = 0;
    lx62::com::ComPtr<ILXParmlink> m_provider;
    std::unique_ptr<MemObserver> m_observer;
    // Read by postParamChange on the server's threads.
    std::atomic<bool> m_bound{false};
};
