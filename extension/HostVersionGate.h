// Which hosts the extension runs in: the host's name and version against the table of minimum
// versions, and the two host-generation flags the rest of the extension reads.
#pragma once

namespace lx62::extension {

struct HostVersion
{
    // -1 for a number the text does not carry.
    int major = -1;
    int minor = -1;
    int patch = -1;
};

struct HostGateResult
{
    bool active = false;
    // The newer host mixer layout (Quillon 6 and later, the other hosts 7 and later).
    bool newerHostGeneration = false;
    // Builds whose notifications and effect handling need the older treatment.
    bool olderHostBuild = false;
};

// "Version <major>.<minor>.<patch>", as far as the text goes; null gives -1 for all three.
HostVersion scanHostVersion(const char* text);

// `name` compared exactly with the table's names; null is no host. Not active: both flags clear.
HostGateResult checkHost(const char* name, const HostVersion& version);

} // namespace lx62::extension
