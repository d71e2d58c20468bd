// The about view: the application's version, the device's three firmware versions, the entry to
// the software update, and the credits behind a small hot spot.
#pragma once

#include "interfaces/IModelService.h"
#include "mixer/app/views/BaseArea.h"
#include "platform/com/ComPtr.h"

#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class AboutView;
class ConfirmUpdate;
class IgnoreMouseWidget;
class QLabel;
class ToggleButtonController;
class UpdateServices;

// Hands the device's version reply to its view. Called on the server's receive thread.
class FirmVersionObserver : public IStatusObserver
{
public:
    explicit FirmVersionObserver(AboutView* view) : m_view(view) {}
    virtual ~FirmVersionObserver() = default;
    FirmVersionObserver(const FirmVersionObserver&) = delete;
    FirmVersionObserver& operator=(const FirmVersionObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override;

private:
    AboutView* const m_view;
};

// The scrolling credits.
class EasterEgg : public QWidget
{
    Q_OBJECT

public:
    EasterEgg(QWidget* parent, int x, int y);

    struct Line
    {
        QString text;
        int position;
        QColor colour;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    // The credits of the model: "LX62", "LX354" or any other.
    static QStringList credits(const QString& model);

public slots:
    void updateEgg();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fill();

    std::vector<Line> m_lines;
    QTimer m_timer;
};

// GUI thread only, except addVersions, which the observer calls on the server's thread.
class AboutView : public BaseArea
{
    Q_OBJECT

public:
    static constexpr int kRequestTimeoutMs = 5000;
    // Boot, Main and Sub; a slot the device sent no text for stays empty.
    using FirmwareTexts = std::array<std::optional<QString>, 3>;

    // The drop target (the area manager) gets the scene files dropped here; it may be null.
    AboutView(QWidget* parent, SetupData* setupData, QWidget* dropTarget);
    ~AboutView() override;

    // The installed versions the update compares with: firmware Boot, Main and Sub from the reply
    // (0 where absent), then the driver and the applications package from their settings.
    std::array<uint32_t, 5> installedVersions() const;
    // "V1.02" gives 0x01020000 (the text after the first "V<digit>.<digit>"), "1.9.8" with three
    // parts 0x01090800; what does not read as a number counts 0.
    static uint32_t parseFirmwareVersion(const QString& text);
    static uint32_t parseThreePartVersion(const QString& text);

    // From the observer, any thread: keeps the texts and tells the GUI thread.
    void addVersions(const FirmwareTexts& texts);

    ToggleButtonController* updateButton() const { return m_updateButton; }
    IgnoreMouseWidget* overlay() const { return m_overlay; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* nameLabel(int row) const { return m_names.at(size_t(row)); }
    QLabel* valueLabel(int row) const { return m_values.at(size_t(row)); }
    ConfirmUpdate* confirmUpdate() const { return m_confirmUpdate; }
    EasterEgg* easterEgg() const { return m_egg; }
    QTimer& requestTimer() { return m_timer; }

public slots:
    void slotUpdateButtonClicked(bool checked);
    void slotFirmwareVersionRequest();
    void slotTimeOut();
    void slotProcessFinished();
    void slotProcessStarted();

protected:
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void closeEgg();

    QPointer<QWidget> m_dropTarget;
    lx62::com::ComPtr<IModelService> m_service;
    std::unique_ptr<FirmVersionObserver> m_observer;
    mutable QMutex m_mutex;
    FirmwareTexts m_versions; // guarded by m_mutex
    QTimer m_timer;
    QLabel* m_title;
    std::array<QLabel*, 3> m_names{};
    std::array<QLabel*, 3> m_values{};
    ToggleButtonController* m_updateButton;
    IgnoreMouseWidget* m_overlay;
    ConfirmUpdate* m_confirmUpdate;
    std::unique_ptr<UpdateServices> m_services;
    EasterEgg* m_egg = nullptr;
};
