#pragma once

#include <QByteArray>
#include <QString>

/// Detached Ed25519 signatures of downloaded files.
///
/// The public key is a PEM file ("-----BEGIN PUBLIC KEY-----", SubjectPublicKeyInfo of an
/// Ed25519 key, as `openssl pkey -pubout` writes it). A signature is the 64 bytes of the
/// signature as they are, or the same 64 bytes in base64 (blanks and line ends around it are
/// ignored), as `openssl pkeyutl -sign -rawin` writes it for the whole file.
namespace net {

/// The 64 signature bytes of \a text (raw or base64), or an empty array when it is neither.
QByteArray decodeSignature(const QByteArray& text);

/// True when \a signature (raw or base64) is a valid Ed25519 signature of the content of the
/// file \a filePath under the public key of the PEM file \a publicKeyFile. Anything else (a key
/// that is missing, unreadable or not Ed25519, a signature of the wrong size, a file that
/// cannot be read, a signature that does not verify) is false with an Italian reason in
/// \a error. The file is mapped, not copied into memory.
bool verifyFileSignature(const QString& filePath, const QByteArray& signature, const QString& publicKeyFile,
    QString* error = nullptr);

/// The same for bytes held in memory.
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem,
    QString* error = nullptr);

} // namespace net
