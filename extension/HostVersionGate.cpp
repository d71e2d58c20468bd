#include "extension/HostVersionGate.h"

#include <cstdio>
#include <cstring>
#include <tuple>

namespace lx62::extension {

namespace {

struct MinimumVersion
{
    const char* name;
    int major;
    int minor;
};

constexpr MinimumVersion kHosts[] = {
    {"Tavorin", 6, 5}, {"Tavorist", 6, 5}, {"Tavorel", 6, 0}, {"Tavoral", 6, 0}, {"Quillon", 5, 5},
};

bool below(const HostVersion& v, int major, int minor, int patch)
{
    return std::tie(v.major, v.minor, v.patch) < std::tie(major, minor, patch);
}

} // namespace

HostVersion scanHostVersion(const char* text)
{
    HostVersion version;
    if (text) {
        // Integers only: nothing here depends on the locale.
        std::sscanf(text, "Version %d.%d.%d", &version.major, &version.minor, &version.patch);
    }
    return version;
}

HostGateResult checkHost(const char* name, const HostVersion& version)
{
    HostGateResult result;
    if (!name) {
        return result;
    }
    const MinimumVersion* row = nullptr;
    for (const MinimumVersion& host : kHosts) {
        if (std::strcmp(host.name, name) == 0) {
            row = &host;
            break;
        }
    }
    if (!row ||
        !(version.major > row->major || (version.major == row->major && version.minor >= row->minor))) {
        return result;
    }
    result.active = true;
    const bool quillon = std::strcmp(name, "Quillon") == 0;
    const bool earlyMinorBuild = version.minor == 0 && version.patch < 3;
    if (quillon) {
        result.newerHostGeneration = version.major >= 6;
        result.olderHostBuild = below(version, 5, 5, 6) || (version.major == 6 && earlyMinorBuild);
    } else {
        result.newerHostGeneration = version.major >= 7;
        result.olderHostBuild = below(version, 6, 5, 5) || (version.major == 7 && earlyMinorBuild);
    }
    return result;
}

} // namespace lx62::extension
