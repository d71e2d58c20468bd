#include "mixer/update/tests/support/TestSigning.h"

#include "mixer/update/SignatureCheck.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <sodium.h>

namespace lx62::update::testing {

TestKeys TestKeys::generate()
{
    if (sodium_init() < 0) {
        return {};
    }
    TestKeys keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys.secretKey.data()));
    return keys;
}

void TestKeys::install() const
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
              QStringLiteral("LX Editor"))
        .setValue(QStringLiteral("updatePublicKey62"), QString::fromLatin1(publicKey.toHex()));
}

bool TestKeys::signFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray signature = SignatureCheck::sign(file.readAll(), secretKey);
    QFile out(SignatureCheck::signaturePath(path));
    return !signature.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(signature) == signature.size();
}

bool writeRecordingScript(const QString& path, const QString& record, int exitCode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray quoted = "'" + QFile::encodeName(record).replace("'", "'\\''") + "'";
    file.write("#!/bin/sh\n");
    file.write("for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > " + quoted + ".tmp\n");
    file.write("echo end >> " + quoted + ".tmp\n");
    file.write("mv " + quoted + ".tmp " + quoted + "\n");
    file.write("exit " + QByteArray::number(exitCode) + "\n");
    return file.error() == QFileDevice::NoError;
}

bool waitForRecord(const QString& record, int timeoutMs)
{
    return QTest::qWaitFor([&record] { return QFile::exists(record); }, timeoutMs);
}

} // namespace lx62::update::testing
