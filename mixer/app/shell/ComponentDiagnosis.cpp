#include "mixer/app/shell/ComponentDiagnosis.h"

#include "interfaces/ILXParmlink.h"
#include "platform/com/ComApi.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

constexpr char kModuleName[] = "Parmlink_LX62.so";
constexpr char kRegisterProgram[] = "lx62-regsvr";

QString classIdText()
{
    std::array<OLECHAR, 40> text{};
    StringFromGUID2(PARMLINK_CLSID, text.data(), static_cast<int>(text.size()));
    return QString::fromUtf16(text.data());
}

// The module path the registry names for the class; empty when there is none.
QString registeredModule(const QString& classId)
{
    const std::u16string key =
        (QStringLiteral("CLSID\\") + classId + QStringLiteral("\\InprocServer32")).toStdU16String();
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        return {};
    }
    std::array<char16_t, 1024> path{};
    DWORD type = 0;
    DWORD size = sizeof path - sizeof(char16_t);
    const LONG status =
        RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? QString::fromUtf16(path.data()) : QString();
}

// A file of the build tree the program was built in (program in mixer/app), when it is there.
QString besideProgram(const QString& relative, const QString& fallback)
{
    const QString path =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + relative);
    return QFileInfo::exists(path) ? path : fallback;
}

} // namespace

QString componentLoadFailure(HRESULT result)
{
    const QString classId = classIdText();
    const QString registry = QString::fromStdString(lx62::registry::directory());
    const QString registered = registeredModule(classId);
    QString reason;
    switch (result) {
    case REGDB_E_CLASSNOTREG:
        reason =
            QStringLiteral("The device-memory component (class %1) is not registered in the registry at %2.")
                .arg(classId, registry);
        break;
    case CO_E_DLLNOTFOUND:
        reason = QStringLiteral("The module registered for the device-memory component was not found or "
                                "could not be loaded: %1.")
                     .arg(registered.isEmpty() ? QStringLiteral("(no path)") : registered);
        break;
    case REGDB_E_READREGDB:
        reason = QStringLiteral("The registry at %1 cannot be read.").arg(registry);
        break;
    case CO_E_ERRORINDLL:
        reason = QStringLiteral("The module %1 is not a COM server (it has no DllGetClassObject).")
                     .arg(registered);
        break;
    case E_NOINTERFACE:
        reason = QStringLiteral("The component registered as class %1 (%2) does not offer the device-memory "
                                "interfaces.")
                     .arg(classId, registered);
        break;
    default:
        reason = QStringLiteral("Creating the device-memory component failed with 0x%1.")
                     .arg(static_cast<uint32_t>(result), 8, 16, QLatin1Char('0'));
        break;
    }
    const QString module = besideProgram(QStringLiteral("server/parmlink/") + QLatin1String(kModuleName),
                                         QStringLiteral("<folder>/") + QLatin1String(kModuleName));
    const QString program = besideProgram(QStringLiteral("platform/com/") + QLatin1String(kRegisterProgram),
                                          QLatin1String(kRegisterProgram));
    return reason + QLatin1Char('\n') + QStringLiteral("Register it with: %1 %2").arg(program, module);
}
