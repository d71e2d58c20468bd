// The programs this process has started: what a test waits for before it says that nothing was
// started, or that an action reported its end only once.
#pragma once

#include <QSet>

#include <sys/types.h>

namespace lx62::update::testing {

// This process's child processes, running or ended but not yet reaped.
QSet<pid_t> childProcesses();

// Waits (running the event loop) until every child process that is not in before has ended, then
// handles the events already waiting, among them those that report the ends. A program that was
// started and has ended has done what it does.
bool waitForNewChildrenToEnd(const QSet<pid_t>& before, int timeoutMs = 10000);

} // namespace lx62::update::testing
