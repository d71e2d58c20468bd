#include "mixer/app/shell/DeviceSilence.h"

// Counts no references and answers no queries: its life belongs to the DeviceSilence.
class DeviceSilence::ReportObserver : public IMeterObserver
{
public:
    explicit ReportObserver(ReportWatch& reports) : m_reports(reports) {}
    virtual ~ReportObserver() = default;
    ReportObserver(const ReportObserver&) = delete;
    ReportObserver& operator=(const ReportObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID /*iid*/, void** object) override
    {
        if (object != nullptr) {
            *object = nullptr;
        }
        return E_FAIL;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(const int32_t* /*values*/, uint32_t /*count*/) override
    {
        m_reports.heard();
        return S_OK;
    }

private:
    ReportWatch& m_reports;
};

DeviceSilence::DeviceSilence(IModelService* service, QObject* parent)
    : QObject(parent), m_service(service), m_observer(std::make_unique<ReportObserver>(m_reports))
{
    connect(&m_reports, &ReportWatch::fellSilent, this, &DeviceSilence::fellSilent);
    connect(&m_reports, &ReportWatch::heardAgain, this, &DeviceSilence::answersAgain);
    if (m_service != nullptr) {
        m_service->addMeterObserver(m_observer.get());
    }
}

DeviceSilence::~DeviceSilence()
{
    if (m_service != nullptr) {
        m_service->removeMeterObserver(m_observer.get());
    }
}

void DeviceSilence::watch()
{
    if (m_service != nullptr) {
        m_reports.start();
    }
}

void DeviceSilence::stopWatching()
{
    m_reports.stop();
}
