#include "mixer/update/UpdateUrl.h"

namespace UpdateUrl {

namespace {

// Longer addresses are not written by people; they only make a hostile list heavier.
constexpr qsizetype kMaxUrlLength = 2048;

int schemePort(const QString& scheme)
{
    if (scheme == QLatin1String("https")) {
        return 443;
    }
    if (scheme == QLatin1String("ftp")) {
        return 21;
    }
    return 80;
}

} // namespace

bool isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

bool isRedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!isAllowed(to)) {
        return false;
    }
    return from.scheme().toLower() != QLatin1String("https") ||
           to.scheme().toLower() == QLatin1String("https");
}

int portOf(const QUrl& url)
{
    return url.port(schemePort(url.scheme().toLower()));
}

QString checked(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxUrlLength) {
        return QString();
    }
    return isAllowed(QUrl(text, QUrl::StrictMode)) ? text : QString();
}

} // namespace UpdateUrl
