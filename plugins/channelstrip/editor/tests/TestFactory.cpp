// The framework's factory accessor asks the module for its factory: the stereo strip's here.
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"

ZKvpFactory* createKvpPluginFactory()
{
    return new lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo);
}
