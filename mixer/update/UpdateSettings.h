// The settings the update reads and writes. The update's own ones sit in the store shared with the
// editor ("Zelvane" / "LX Editor", Qt's native format, user scope, read only); the download folder in
// the application's own store (MySettings). GUI thread only.
#pragma once

#include <QByteArray>
#include <QString>

namespace UpdateSettings {

// "updateURL62", or the maker's list over https when it is empty. A configured address may be http.
QString listUrl();
QString defaultListUrl();

// "updatePublicKey62": the Ed25519 public key (64 hexadecimal digits) that installers and the
// firmware updater must be signed with; the key shipped with the program when the setting is empty.
// A setting that is not a key gives an empty result, and then nothing verifies.
QByteArray publicKey();
QString defaultPublicKeyText();

// "download": the folder of the downloads, empty when never set.
QString downloadFolder();
void setDownloadFolder(const QString& folder);

} // namespace UpdateSettings
