// The host extension's service for device-linked plug-ins, from the extension module itself: the
// host loads lx62_extension, creates its service object and offers the module's service getter
// through the class manager, as the brand's host does.
#pragma once

#include <string>

namespace lx62::vst3host {

class HostApplication;

// Loads the extension module at `modulePath`, creates its service class and registers the module's
// service getter under "UID" with a class manager offered on `host`'s context. The service is not
// initialised (this is not the brand's host); it makes device memories for the plug-ins all the
// same. Module and service live as long as the context. False with a message.
bool offerZelvaneExtension(HostApplication& host, const std::string& modulePath, std::string& error);

// LX62_EXTENSION_MODULE when set, else the extension module of this build.
std::string defaultExtensionModule();

} // namespace lx62::vst3host
