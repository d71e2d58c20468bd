#include "mixer/update/SignatureCheck.h"

#include <QFile>

#include <sodium.h>

#include <mutex>
#include <sys/stat.h>

namespace SignatureCheck {

namespace {

bool initialise()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

} // namespace

QString signaturePath(const QString& path)
{
    return path + QStringLiteral(".sig");
}

Result verifyFile(const QString& path, const QByteArray& publicKey)
{
    if (!initialise() || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return Result::NoKey;
    }
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Result::Unreadable;
    }
    QFile signatureFile(signaturePath(path));
    if (!signatureFile.open(QIODevice::ReadOnly) || signatureFile.size() != crypto_sign_BYTES) {
        return Result::NoSignature;
    }
    const QByteArray signature = signatureFile.readAll();
    if (signature.size() != crypto_sign_BYTES) {
        return Result::NoSignature;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result::Unreadable;
    }
    const qint64 size = file.size();
    // Mapped, not read: installers can be large.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && data == nullptr) {
        return Result::Unreadable;
    }
    static const unsigned char empty = 0;
    const int verified = crypto_sign_verify_detached(
        reinterpret_cast<const unsigned char*>(signature.constData()), data != nullptr ? data : &empty,
        static_cast<unsigned long long>(size), reinterpret_cast<const unsigned char*>(publicKey.constData()));
    return verified == 0 ? Result::Valid : Result::BadSignature;
}

QByteArray sign(const QByteArray& data, const QByteArray& secretKey)
{
    if (!initialise() || secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        return QByteArray();
    }
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

} // namespace SignatureCheck
