// Which remote addresses the update may use. Everything it fetches comes from the update list or a
// redirection, so every address is checked here before anything connects to it.
#pragma once

#include <QUrl>

namespace UpdateUrl {

// Redirections followed for one request before it counts as failed.
constexpr int kMaxRedirects = 5;

// An absolute http, https or ftp address with a host.
bool isAllowed(const QUrl& url);

// A redirection may go to any allowed address, except that https never falls back to another
// scheme.
bool isRedirectAllowed(const QUrl& from, const QUrl& to);

// The port a connection to the address uses: its own, else the scheme's (80, 443, 21).
int portOf(const QUrl& url);

// The address as the update list gave it, or an empty text when it is not allowed.
QString checked(const QString& text);

} // namespace UpdateUrl
