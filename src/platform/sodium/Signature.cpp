/*
 * Verifies a detached Ed25519 signature with libsodium, after checking that the library started
 * and both lengths fit.
 */
#include "platform/sodium/Signature.h"

#include <sodium.h>

namespace zavoro::platform::sodium {

bool verifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    // The call below takes no length for signature or key, so a short buffer would be read past
    // its end.
    if (!ready || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace zavoro::platform::sodium
