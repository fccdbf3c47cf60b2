#pragma once
// Ed25519 detached signatures (libsodium), for content the application must trust before
// using it: the update manifest.

#include <QByteArray>

namespace zavoro::platform::sodium {

inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSignatureBytes = 64;

// True only when `signature` is a valid signature of exactly `message` by the holder of
// `publicKey`. Keys and signatures of the wrong length, or a library that cannot start,
// give false.
bool verifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

} // namespace zavoro::platform::sodium
