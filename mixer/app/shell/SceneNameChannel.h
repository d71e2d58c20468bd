// Where the running instance listens for scene paths from a second start: the local socket
// "Panorel_LX62" in the user's private runtime folder.
#pragma once

#include <QString>

inline constexpr char kSceneNameChannel[] = "Panorel_LX62";

// The full socket path (just the name when the user has no runtime folder). Any thread.
QString sceneNameServerName();
