#include "server/model/DefaultImage.h"

#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <cstring>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

void setDefaultMorphData(MemoryModel& model, uint16_t unit)
{
    for (uint16_t row = 0; row < kMorphRowsPerUnit; ++row) {
        for (size_t column = 0; column < kMorphParamCount; ++column) {
            model.store(static_cast<uint16_t>(kFirstMorphRowParam + column),
                        static_cast<uint16_t>(unit * kMorphRowsPerUnit + row), 0,
                        kDefaultMorphRows[row][column]);
        }
    }
    std::memcpy(model.image() + morphSystemOffset(unit), defaultMorphSystem().data(), kMorphSystemSize);
}

// An FX unit starts as its morph position 0 gives it.
void applyMorphRowZero(MemoryModel& model, uint16_t unit)
{
    for (size_t column = 0; column < kMorphParamCount; ++column)
        model.store(kMorphControlledParams[column], unit, 0, kDefaultMorphRows[0][column]);
}

} // namespace

void fillDefaultImage(uint8_t* image)
{
    std::memset(image, 0, kImageSize);
    MemoryModel model(image);
    for (const ParamDescriptor& d : kParamTable) {
        const uint16_t elements = elementCount(d);
        for (uint16_t element = 0; element < elements; ++element) {
            for (uint16_t index = 0; index < d.arrayCount(); ++index)
                model.store(d.id, element, index, d.defaultValue);
        }
    }
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        setDefaultMorphData(model, unit);
        applyMorphRowZero(model, unit);
    }
}

void resetFxUnit(MemoryModel& model, uint16_t unit)
{
    if (unit >= kFxUnitCount)
        return;
    setDefaultMorphData(model, unit);
    model.store(param::FxMorphValue, unit, 0, 0);
    model.store(param::FxCompBypass, unit, 0, 0);
    model.store(param::FxEqBypass, unit, 0, 0);
    model.store(param::FxCompDrive, unit, 0, 100);
    applyMorphRowZero(model, unit);
}

void resetGuitarFx(MemoryModel& model)
{
    for (uint16_t id = param::GtrFxBypass; id <= param::GtrFxDriveHidMaxOut; ++id)
        model.store(id, 0, 0, kParamTable[id].defaultValue);
}

} // namespace lx62::server
