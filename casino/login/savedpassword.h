// The password the login keeps for the player who asks for it: Blowfish under a 56-byte key that
// the program makes afresh each time, UU text, and the MD5 digest of that text in 32 hexadecimal
// digits right after it, so that a changed or damaged value is known and never shown.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t SAVED_PASSWORD_KEY_SIZE = 56;
// The login keeps at most 99 characters of a password.
inline constexpr size_t SAVED_PASSWORD_MAX = 99;
// The enciphered bytes a stored value may decode to.
inline constexpr int32_t SAVED_PASSWORD_MAX_BYTES = 512;
inline constexpr size_t SAVED_PASSWORD_DIGEST = 32;

// The low bytes of 56 successive outputs of the Mersenne twister under the program's seed.
void MakeSavedPasswordKey(uint8_t (&key)[SAVED_PASSWORD_KEY_SIZE]);
// The seed the key is made from.
uint32_t xSavedPasswordSeed();

// The stored text of a password (its first 99 characters): with n its length, m = n + n mod 4,
// m += m / 4, rounded up to even; 4m zeroed bytes hold it, m / 2 blocks of two machine words are
// enciphered, the bytes are UU-encoded and the digest follows.
std::string xEncodeSavedPassword(const std::string& password);
// The password of a stored text; empty when the text is too short, its digest does not match, it
// does not decode to whole blocks of at most 512 bytes, or anything else is wrong. At most 99
// characters, up to the first zero byte.
std::string xDecodeSavedPassword(const std::string& stored);
