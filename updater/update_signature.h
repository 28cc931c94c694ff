#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Signatures and hashes of published updates, through libsodium: Ed25519 detached signatures
// over the exact bytes of change.rar, SHA-256 of every other file. Keys and signatures travel
// as one line of base64 text.
namespace update_signature {

constexpr int PublicKeyBytes = 32;
constexpr int SecretKeyBytes = 64;
constexpr int SignatureBytes = 64;
constexpr int HashBytes = 32;

// SHA-256 of the bytes, as lower-case hex.
QString sha256Hex(const QByteArray& bytes);

// SHA-256 of data arriving in pieces.
class Sha256 {
public:
    Sha256();
    void add(const char* data, qint64 size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    // The digest as lower-case hex; the object is spent afterwards.
    QString hexDigest();

private:
    alignas(16) unsigned char m_state[512];
};

struct KeyPair {
    QByteArray publicKey; // raw bytes
    QByteArray secretKey;
};
KeyPair generateKeyPair();

// The detached signature of the message.
QByteArray sign(const QByteArray& message, const QByteArray& secretKey);
bool verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

// One line of base64; decode() gives the raw bytes when the text (blanks around it allowed)
// is base64 of exactly `bytes` bytes, otherwise an empty array.
QByteArray encode(const QByteArray& raw);
QByteArray decode(const QByteArray& text, int bytes);

// The public keys that updates must be signed with: the release keys built into the program,
// and any that trustKey() added in this process.
QList<QByteArray> trustedKeys();
// Adds a key for this process only. Tests use it for the key pair they make; the programs never
// call it, so nothing outside the program can make it trust another key.
void trustKey(const QByteArray& publicKey);

// Checks change.rar against the text of change.sig with the trusted keys. Empty when a
// trusted key made the signature; otherwise why not.
QString checkSignature(const QByteArray& message, const QByteArray& signatureText);

} // namespace update_signature
