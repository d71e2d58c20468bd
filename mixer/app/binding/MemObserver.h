// The memory observer of one controller binding: it turns each change of the bound parameter into
// a ParamChangeEvent for its controller. Its life belongs to the controller, so it counts no
// references and answers no interface queries.
#pragma once

#include "interfaces/IMemObserver.h"

// Where a memory observer delivers the changes: its controller. Called on the server's threads.
class ParamChangeSink
{
public:
    virtual void postParamChange(int32_t value, LPCOLESTR text) = 0;

protected:
    ~ParamChangeSink() = default;
};

// notify runs on the server's threads (or the GUI thread inside the application's own write).
class MemObserver : public IMemObserver
{
public:
    explicit MemObserver(ParamChangeSink* controller) : m_controller(controller) {}
    virtual ~MemObserver() = default;
    MemObserver(const MemObserver&) = delete;
    MemObserver& operator=(const MemObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value,
                                     LPCOLESTR text) override;

private:
    ParamChangeSink* const m_controller;
};
