// The device-linked test plug-in's module factory, apart from its class so that a module can
// build on the class with a factory of its own.
#include "framework/core/tests/linkplugin/TestLinkFactory.h"

ZKvpFactory* createKvpPluginFactory()
{
    return new testlink::TestLinkFactory();
}
