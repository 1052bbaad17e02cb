/*
 * Checks detached Ed25519 signatures with OpenSSL, for content in memory or in a file. Both public
 * entry points end in verifyBytes(), which normalises the signature with decodeSignature(), loads
 * the PEM key and verifies the whole content in one call. Each failure returns false with a text
 * for the user, and the error text is left untouched on success.
 */
#include "platform/net/SignatureCheck.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace net {

namespace {

    constexpr int kSignatureSize = 64;

    // Deleters that let unique_ptr release the OpenSSL objects on each early return of
    // verifyBytes().
    struct KeyFree
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct BioFree
    {
        void operator()(BIO* bio) const { BIO_free(bio); }
    };
    struct MdCtxFree
    {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };

    void fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

    bool verifyBytes(const unsigned char* data, size_t size, const QByteArray& signature,
        const QByteArray& keyPem, QString* error)
    {
        const QByteArray raw = decodeSignature(signature);
        if (raw.size() != kSignatureSize) {
            fail(error, QStringLiteral("La firma del file non è valida"));
            return false;
        }
        // The BIO reads keyPem in place without copying it, so the array must outlive it.
        std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
        std::unique_ptr<EVP_PKEY, KeyFree> key(
            bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
        // A PEM file can hold other key types, such as RSA; they are refused here, before the
        // verification is set up.
        if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
            fail(error, QStringLiteral("La chiave di verifica degli aggiornamenti non è valida"));
            return false;
        }
        std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
        // No digest is named because Ed25519 has its hash built in; OpenSSL expects null here.
        if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
            fail(error, QStringLiteral("Impossibile verificare la firma del file"));
            return false;
        }
        // Ed25519 signs the message itself, so the check is one call over the whole content.
        static const unsigned char kEmpty = 0;
        // Empty content may come with a null pointer, so a dummy byte stands in for the address
        // while the size stays 0.
        const int result
            = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(raw.constData()),
                size_t(raw.size()), size ? data : &kEmpty, size);
        // Only 1 means a match: 0 is a mismatch and other values are errors, so testing for
        // nonzero would accept an error.
        if (result != 1) {
            fail(error, QStringLiteral("La firma del file non corrisponde al suo contenuto"));
            return false;
        }
        return true;
    }

} // namespace

QByteArray decodeSignature(const QByteArray& text)
{
    // The length tells the two forms apart: 64 bytes in base64 take 88 characters, or 86 without
    // padding. Raw bytes are not trimmed, since one of them may happen to equal a blank.
    if (text.size() == kSignatureSize)
        return text;
    // Strict decoding stops at any foreign character, hence the trimming of the final line end. A
    // line break inside the text still gives an empty result.
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == kSignatureSize)
        return decoded.decoded;
    return {};
}

bool verifySignature(
    const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem, QString* error)
{
    return verifyBytes(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
        signature, publicKeyPem, error);
}

bool verifyFileSignature(
    const QString& filePath, const QByteArray& signature, const QString& publicKeyFile, QString* error)
{
    QFile keyFile(publicKeyFile);
    if (publicKeyFile.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Chiave di verifica degli aggiornamenti non trovata"));
        return false;
    }
    // Reads at most 65536 bytes, whatever the size of the file.
    const QByteArray keyPem = keyFile.read(64 * 1024);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Impossibile leggere il file ") + filePath);
        return false;
    }
    const qint64 size = file.size();
    // An empty file cannot be mapped, yet its signature can be checked like any other.
    if (size == 0)
        return verifyBytes(nullptr, 0, signature, keyPem, error);
    const uchar* mapped = file.map(0, size);
    if (!mapped) {
        fail(error, QStringLiteral("Impossibile leggere il file ") + filePath);
        return false;
    }
    // The result is taken before unmap(), after which the pointer is no longer valid.
    const bool ok = verifyBytes(mapped, size_t(size), signature, keyPem, error);
    file.unmap(const_cast<uchar*>(mapped));
    return ok;
}

} // namespace net
