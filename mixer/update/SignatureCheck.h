// Checks the detached Ed25519 signature of a downloaded program (libsodium): the signature is the
// 64 bytes of the file named like the program with ".sig" appended, over the program's whole
// content. Any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace SignatureCheck {

enum class Result
{
    Valid,
    NoKey,        // the public key is not a key
    NoSignature,  // no signature file, or not 64 bytes
    BadSignature, // the file is not what the key's owner signed
    Unreadable,   // the file cannot be read, or is not a regular file
};

QString signaturePath(const QString& path);
Result verifyFile(const QString& path, const QByteArray& publicKey);
// Detached signature of data with a 64-byte secret key (for the maker's tools and for tests).
QByteArray sign(const QByteArray& data, const QByteArray& secretKey);

} // namespace SignatureCheck
