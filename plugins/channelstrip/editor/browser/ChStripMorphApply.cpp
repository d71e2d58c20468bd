#include "plugins/channelstrip/editor/browser/ChStripMorphApply.h"

#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

namespace lx62::chstrip {

int applyChosenMorphData(VLRD_Manager& manager, ZChannel_StripEffect& effect, VLRD_Data* loaded,
                         float morphValue)
{
    VLRD_Data* chosen = manager.getCurrent();
    if (!chosen || chosen->isFolder()) {
        return -1;
    }
    const std::vector<uint8_t>& block = chosen->getData();
    const int size = static_cast<int>(chosen->getSize());
    const int result = manager.sendToDevice(chosen->getName().c_str(), block.data(), size);
    if (result != kMorphSent) {
        // The device still holds the old morph data: so do the effect and the library.
        manager.setCurrent(loaded);
        return result;
    }
    effect.readMorphBlock(block.data(), size);
    effect.setMorphName(chosen->getName().c_str());
    effect.morph(kCsMorph, morphValue);
    return kMorphSent;
}

std::string morphApplyMessage(int result, const std::string& name)
{
    const std::string quoted = "\"" + name + "\"";
    switch (result) {
    case kMorphBadSize:
        return "The morph data " + quoted + " was not loaded: the file is not one 512-byte morph-data block.";
    case kMorphBadMagic:
        return "The morph data " + quoted + " was not loaded: the file is not morph data (no VLRD mark).";
    case kMorphDeviceFailed:
        return "The morph data " + quoted + " was not loaded: the device did not take it.";
    case kMorphNoProvider:
        return "The morph data " + quoted + " was not loaded: no device is linked.";
    default:
        return {};
    }
}

std::string morphApplyNotice(int result)
{
    switch (result) {
    case kMorphBadSize:
        return "Not loaded: not a 512-byte block";
    case kMorphBadMagic:
        return "Not loaded: not morph data";
    case kMorphDeviceFailed:
        return "Not loaded: the device refused it";
    case kMorphNoProvider:
        return "Not loaded: no device linked";
    default:
        return {};
    }
}

void refreshMorphName(VLRD_Manager& manager, ZChannel_StripEffect* effect)
{
    VLRD_Data* device = manager.findDeviceEntry();
    VLRD_Data* selected = manager.getCurrent();
    const bool same = device && selected && compareNoCase(device->getName(), selected->getName()) == 0;
    if (!same) {
        if (!device) {
            manager.setCurrent(nullptr);
            manager.collapseTree();
            manager.rebuildFlatList();
            return;
        }
        manager.setCurrent(device);
        manager.rebuildFlatList();
    }
    if (effect && device && !device->isFolder()) {
        effect->readMorphBlock(device->getData().data(), static_cast<int>(device->getSize()));
        effect->setMorphName(device->getName().c_str());
    }
}

} // namespace lx62::chstrip
