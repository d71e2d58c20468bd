// Where the running instance is found: the local socket "Panorel_LX62" a second start hands its
// scene path to, and the single-instance lock beside it. Both live in the user's private runtime
// folder (platform/runtime), one of each per user, so that the instance holding the lock is the
// one listening, and no other user can take either name first.
#pragma once

#include <QString>

inline constexpr char kSceneNameChannel[] = "Panorel_LX62";

// The private folder, made when missing; empty, with the reason in `error`, when it is refused
// (another user made it first, or it is open to others). Any thread.
QString instanceFolder(QString& error);

// The full socket path. Any thread.
QString sceneNameServerName();
