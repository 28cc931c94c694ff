/*
 * Wraps libsodium for checking updates: one-time library start, SHA-256 fed in pieces, Ed25519 key
 * generation, detached signing and verifying, and strict base64 for keys and signatures.
 * checkSignature decodes the text of change.sig, then tries it against each trusted key (the
 * built-in release keys that decode cleanly plus any added in this process) and returns an empty
 * string on success or a message saying why not. libsodium is started once, before the first hash
 * or key operation.
 */
#include "updater/update_signature.h"

#include "updater/release_keys.h"

#include <sodium.h>

#include <mutex>

namespace update_signature {

namespace {

// sodium_init must succeed before any other libsodium call; call_once makes concurrent first
// callers wait for it, and a failure ends the program through qFatal because nothing could be
// checked.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qFatal("libsodium cannot start");
    });
}

// Sha256 keeps libsodium's state in its own 512-byte buffer so the header needs no sodium include;
// this proves at compile time that the buffer is large enough.
static_assert(sizeof(crypto_hash_sha256_state) <= 512);

// A function-local static exists from its first use, whatever the order of static initialisation;
// keys added here stay for the rest of the process.
QList<QByteArray>& addedKeys() {
    static QList<QByteArray> keys;
    return keys;
}

QString hex(const unsigned char* bytes, int size) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), size).toHex());
}

} // namespace

QString sha256Hex(const QByteArray& bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.hexDigest();
}

Sha256::Sha256() {
    initialise();
    crypto_hash_sha256_init(reinterpret_cast<crypto_hash_sha256_state*>(m_state));
}

void Sha256::add(const char* data, qint64 size) {
    crypto_hash_sha256_update(reinterpret_cast<crypto_hash_sha256_state*>(m_state),
                              reinterpret_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(size));
}

// The 32 digest bytes become 64 lower-case hex characters.
QString Sha256::hexDigest() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(reinterpret_cast<crypto_hash_sha256_state*>(m_state), digest);
    return hex(digest, crypto_hash_sha256_BYTES);
}

KeyPair generateKeyPair() {
    initialise();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    KeyPair pair{QByteArray(reinterpret_cast<const char*>(pk), sizeof pk),
                 QByteArray(reinterpret_cast<const char*>(sk), sizeof sk)};
    // Only the stack copy of the secret key is wiped; the returned pair still holds it.
    sodium_memzero(sk, sizeof sk);
    return pair;
}

QByteArray sign(const QByteArray& message, const QByteArray& secretKey) {
    initialise();
    // A secret key of the wrong length gives an empty array, which callers can tell from a real
    // 64-byte signature.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

bool verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    initialise();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QByteArray encode(const QByteArray& raw) {
    return raw.toBase64();
}

QByteArray decode(const QByteArray& text, int bytes) {
    // Example: 32 key bytes need 4 * ((32 + 2) / 3) = 44 characters, and 64 signature bytes need
    // 88.
    const QByteArray trimmed = text.trimmed();
    // Base64 of n bytes is exactly 4 * ceil(n / 3) characters.
    if (trimmed.size() != 4 * ((bytes + 2) / 3))
        return {};
    // Whitespace inside the text and the URL-safe alphabet are rejected here, before decoding.
    for (const char c : trimmed) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (!base64)
            return {};
    }
    const auto result =
        QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding must give back exactly the text, which rejects spellings with stray padding bits
    // that would decode to the same bytes.
    if (!result || result.decoded.size() != bytes || result.decoded.toBase64() != trimmed)
        return {};
    return result.decoded;
}

QList<QByteArray> trustedKeys() {
    QList<QByteArray> keys;
    for (const char* text : release_keys::Keys) {
        // A built-in key that does not decode to exactly 32 bytes is skipped without a word.
        const QByteArray key = decode(QByteArray(text), PublicKeyBytes);
        if (!key.isEmpty())
            keys << key;
    }
    return keys + addedKeys();
}

void trustKey(const QByteArray& publicKey) {
    // Keys of the wrong size and repeats are ignored.
    if (publicKey.size() == PublicKeyBytes && !addedKeys().contains(publicKey))
        addedKeys() << publicKey;
}

QString checkSignature(const QByteArray& message, const QByteArray& signatureText) {
    // An empty or blank file is caught first so it gets its own message instead of the format one.
    if (signatureText.trimmed().isEmpty())
        return QStringLiteral("签名文件 change.sig 是空的");
    const QByteArray signature = decode(signatureText, SignatureBytes);
    if (signature.isEmpty())
        return QStringLiteral("签名文件 change.sig 的格式不对");
    // One trusted key that verifies is enough; their order does not change the result.
    for (const QByteArray& key : trustedKeys()) {
        if (verify(message, signature, key))
            return {};
    }
    return QStringLiteral("change.rar 的签名与本程序认可的发布密钥不符");
}

} // namespace update_signature
