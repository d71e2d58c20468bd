// The model service's fan-out of meter values to its clients' meter observers.
#pragma once

#include "interfaces/IMeterObserver.h"
#include "server/parmlink/OwnedObject.h"

namespace lx62::server {

class ModelService;

// notify() on the receive thread; part of the model service, its owner.
class MeterObserver final : public OwnedObject<IMeterObserver>
{
public:
    // Part of `owner`.
    explicit MeterObserver(ModelService* owner);

    // E_FAIL without a model service.
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override;

private:
    ModelService* owner_;
};

} // namespace lx62::server
