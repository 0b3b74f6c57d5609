#include "casino/login/savedpassword.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ostrel/compression/uuencode.h"
#include "ostrel/crypto/blowfish.h"
#include "ostrel/crypto/md5.h"
#include "ostrel/crypto/random.h"

namespace {
constexpr size_t kBlock = 8;

// The words of the buffer as the cipher's halves, block by block.
void Cipher(std::vector<uint8_t>& bytes, bool encrypt) {
  uint8_t key[SAVED_PASSWORD_KEY_SIZE];
  MakeSavedPasswordKey(key);
  CBlowfish blowfish;
  blowfish.Init(key, SAVED_PASSWORD_KEY_SIZE);
  for (size_t at = 0; at + kBlock <= bytes.size(); at += kBlock) {
    uint32_t halves[2];
    std::memcpy(halves, bytes.data() + at, kBlock);
    if (encrypt) blowfish.Encrypt(&halves[0], &halves[1]);
    else blowfish.Decrypt(&halves[0], &halves[1]);
    std::memcpy(bytes.data() + at, halves, kBlock);
  }
}

std::string Digest(const std::string& text) {
  char digest[CMD5::BASE16_SIZE] = {};
  CMD5 md5;
  md5.DigestBase16(digest, text.data(), text.size());
  return std::string(digest, SAVED_PASSWORD_DIGEST);
}
}  // namespace

uint32_t xSavedPasswordSeed() {
  // Built from its parts, so that the number stands nowhere in the program as one constant.
  const uint32_t high = 0x5AB1u, low = 0x7E0Du;
  return (high << 16 | low) ^ 0x00C0FFEEu;
}

void MakeSavedPasswordKey(uint8_t (&key)[SAVED_PASSWORD_KEY_SIZE]) {
  CMersenneTwister twister;
  const uint32_t seed = xSavedPasswordSeed();
  twister.Seed(&seed, 1);
  for (uint8_t& byte : key) {
    uint32_t out = 0;
    twister.Rand(out);
    byte = static_cast<uint8_t>(out & 0xFF);
  }
}

std::string xEncodeSavedPassword(const std::string& password) {
  const std::string kept = password.substr(0, std::min(SAVED_PASSWORD_MAX, strnlen(password.c_str(), password.size())));
  size_t m = kept.size() + kept.size() % 4;
  m += m / 4;
  m += m % 2;
  std::vector<uint8_t> bytes(4 * m, 0);
  // An empty password makes an empty buffer, whose data may be null even for no bytes.
  if (!kept.empty()) std::memcpy(bytes.data(), kept.data(), kept.size());
  Cipher(bytes, true);
  const int32_t length = static_cast<int32_t>(bytes.size());
  std::string text(static_cast<size_t>(UUEncodeSize(length)), '\0');
  const int32_t written = UUEncode(bytes.data(), text.data(), length, static_cast<int32_t>(text.size()));
  text.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return text + Digest(text);
}

std::string xDecodeSavedPassword(const std::string& stored) {
  // A stored value is at least a two-character UU text and its digest.
  if (stored.size() < SAVED_PASSWORD_DIGEST + 2) return {};
  const std::string text = stored.substr(0, stored.size() - SAVED_PASSWORD_DIGEST);
  if (Digest(text) != stored.substr(text.size())) return {};
  std::vector<uint8_t> bytes(SAVED_PASSWORD_MAX_BYTES);
  const int32_t decoded = UUDecode(text.data(), bytes.data(), static_cast<int32_t>(text.size()),
                                   static_cast<int32_t>(bytes.size()));
  if (decoded <= 0 || decoded % static_cast<int32_t>(kBlock) != 0) return {};
  bytes.resize(static_cast<size_t>(decoded));
  Cipher(bytes, false);
  const char* plain = reinterpret_cast<const char*>(bytes.data());
  return std::string(plain, strnlen(plain, std::min(bytes.size(), SAVED_PASSWORD_MAX)));
}
