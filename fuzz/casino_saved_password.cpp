// The saved password comes back from the registry, where anyone with the player's rights can
// write. Input: a stored value. Its decoding is at most 99 characters and never reads outside
// it; the first 99 bytes (up to a zero) as a password come back from their own stored text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/login/savedpassword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  const std::string stored(reinterpret_cast<const char*>(data), size);
  if (xDecodeSavedPassword(stored).size() > SAVED_PASSWORD_MAX) abort();
  std::string password = stored.substr(0, std::min(strnlen(stored.c_str(), stored.size()), SAVED_PASSWORD_MAX));
  if (xDecodeSavedPassword(xEncodeSavedPassword(password)) != password) abort();
  return 0;
}
