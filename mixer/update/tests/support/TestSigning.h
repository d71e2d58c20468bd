// A signing key made for one test, installed as the update key, and signatures made with it.
#pragma once

#include <QByteArray>
#include <QString>

namespace lx62::update::testing {

struct TestKeys
{
    QByteArray publicKey;
    QByteArray secretKey;

    static TestKeys generate();
    // Makes this the key the update verifies with ("updatePublicKey62").
    void install() const;
    // Writes path + ".sig" for the file's current content.
    bool signFile(const QString& path) const;
};

// Writes an executable shell script: it records its arguments, one per line, into record and
// exits with the code.
bool writeRecordingScript(const QString& path, const QString& record, int exitCode = 0);

// Waits (running the event loop) until the file exists and is complete (ends with "end").
bool waitForRecord(const QString& record, int timeoutMs = 10000);

} // namespace lx62::update::testing
