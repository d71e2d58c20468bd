// The records the update check passes between its steps: installed versions, the flags and items
// read from the update list, and a downloaded package waiting to be installed.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

// Five version numbers (major << 24 | minor << 16 | patch << 8), 0 when not known, in this order.
using InstalledVersions = std::array<uint32_t, 5>;
enum InstalledVersionIndex
{
    kBootFirmware = 0,
    kMainFirmware = 1,
    kSubFirmware = 2,
    kDriverVersion = 3,
    kApplicationsVersion = 4,
};

struct UpdateFlags
{
    enum Bits
    {
        HasPackageNumbers = 1,
        HasGroups = 2,
        ManualOnly = 4,
    };

    int flags = 0;
    QList<int> packageNumbers; // reading order, duplicates kept
    QMap<int, int> groups;     // group number -> order within the group; the first order read wins
    bool isFirmware = false;
    QString name;

    bool isManual() const { return (flags & ManualOnly) != 0; }
    bool hasPackageNumbers() const { return (flags & HasPackageNumbers) != 0; }
    bool hasGroups() const { return (flags & HasGroups) != 0; }
    bool sharesPackageNumber(const UpdateFlags& other) const;
};

struct UpdateItem
{
    QString version; // hexadecimal, several joined by "/"
    QString fileUrl;
    QString releaseNotesUrl;
    UpdateFlags flags;
};

struct DownloadedPackage
{
    QString path;
    UpdateFlags flags;
};

// A version written in the update list: 1 to 8 hexadecimal digits and nothing else; any other
// text reads as 0.
uint32_t parseVersion(QStringView text);
