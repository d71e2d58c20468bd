#include "mixer/app/shell/ShellTrace.h"

#include <cstdio>

bool ShellTrace::enabled()
{
    static const bool on = !qEnvironmentVariableIsEmpty("LX62_TRACE_SHELL");
    return on;
}

void ShellTrace::line(const QString& text)
{
    if (!enabled()) {
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
