// The server's trace hook: the server passes it fixed texts (constructions, reference counts); the
// shipped build does nothing with them.
#pragma once

namespace lx62::server {

inline void traceHook(const char* /*text*/) {}

} // namespace lx62::server
