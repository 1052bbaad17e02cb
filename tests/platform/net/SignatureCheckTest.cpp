/*
 * Runs net::verifyFileSignature on real files and keys. The fixture makes a key pair, writes a
 * file of just over 300000 bytes and signs it in that order. The tests then alter the file, the
 * signature or the key and read the result and, in most refusals, the Italian error text, which
 * tells a mismatch from a malformed signature, a missing key or a key of the wrong kind.
 */
#include "platform/net/SignatureCheck.h"

#include "support/HttpsTestServer.h"

#include <QProcess>

namespace {

// Keys and signatures made with openssl, as the maker makes them; no server is started.
class SignatureCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pub = m_keys.makeSigningKey();
        ASSERT_FALSE(m_pub.isEmpty()) << m_keys.error().toStdString();
        m_file = m_keys.path("/setup102.deb");
        HttpsTestServer::writeFile(m_file, QByteArray(300000, 'x') + "payload");
        // The signature covers the file as it is now, so the file has to be written first. The
        // tests below rely on the 64 bytes: one of them cuts the signature to 63.
        m_signature = m_keys.sign(m_file);
        ASSERT_EQ(m_signature.size(), 64);
    }

    HttpsTestServer m_keys;
    QString m_pub;
    QString m_file;
    QByteArray m_signature;
};

TEST_F(SignatureCheckTest, AcceptsTheSignatureRawOrInBase64)
{
    QString error;
    EXPECT_TRUE(net::verifyFileSignature(m_file, m_signature, m_pub, &error)) << error.toStdString();
    // The newline stands for what a text file usually ends with; it must not spoil the decoding.
    EXPECT_TRUE(net::verifyFileSignature(m_file, m_signature.toBase64() + "\n", m_pub, &error));
}

TEST_F(SignatureCheckTest, RefusesAChangedFileAnotherKeyAndBrokenSignatures)
{
    QString error;
    // One letter changes after the first 300000 bytes and the length stays the same, so a check of
    // the size or of the beginning alone would miss it.
    HttpsTestServer::writeFile(m_file, QByteArray(300000, 'x') + "pAyload");
    EXPECT_FALSE(net::verifyFileSignature(m_file, m_signature, m_pub, &error));
    EXPECT_EQ(error, "La firma del file non corrisponde al suo contenuto");

    // The signed content comes back first, so the next refusal can come from the other key alone.
    HttpsTestServer::writeFile(m_file, QByteArray(300000, 'x') + "payload");
    const QString otherPub = m_keys.makeSigningKey("other");
    EXPECT_FALSE(net::verifyFileSignature(m_file, m_signature, otherPub, &error));

    // One byte short is a malformed signature, reported with another message than a well-formed
    // one that does not match.
    EXPECT_FALSE(net::verifyFileSignature(m_file, m_signature.left(63), m_pub, &error));
    EXPECT_EQ(error, "La firma del file non è valida");
    EXPECT_FALSE(net::verifyFileSignature(m_file, "<html>not found</html>", m_pub, &error));
}

TEST_F(SignatureCheckTest, RefusesAMissingOrForeignKey)
{
    QString error;
    EXPECT_FALSE(net::verifyFileSignature(m_file, m_signature, m_keys.path("/missing.pem"), &error));
    EXPECT_EQ(error, "Chiave di verifica degli aggiornamenti non trovata");
    // An RSA public key is not an update key, whatever it signed.
    QProcess::execute("/usr/bin/openssl",
        { "genpkey", "-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:1024", "-out",
            m_keys.path("/rsa.key") });
    // Extracts the public half, so that the refusal concerns the kind of key and not a missing
    // file.
    QProcess::execute("/usr/bin/openssl",
        { "pkey", "-in", m_keys.path("/rsa.key"), "-pubout", "-out", m_keys.path("/rsa.pem") });
    EXPECT_FALSE(net::verifyFileSignature(m_file, m_signature, m_keys.path("/rsa.pem"), &error));
    EXPECT_EQ(error, "La chiave di verifica degli aggiornamenti non è valida");
}

} // namespace
