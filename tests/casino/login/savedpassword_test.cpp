// The saved password: its key against Python's Mersenne twister, its stored text against
// libcrypto's Blowfish and Python's UU and MD5, the round trip of every length the login keeps,
// and stored values that were changed, cut or made up.
#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "casino/login/savedpassword.h"
#include "ostrel/crypto/md5.h"
#include "support/pyoracle.h"
#include "support/tables.h"

namespace {

std::vector<uint8_t> PythonKey() {
  const std::vector<std::string> lines = RunPythonTool("mt19937.py", std::to_string(xSavedPasswordSeed()) + " 56\n");
  std::vector<uint8_t> key;
  if (lines.size() != 1) return key;
  std::istringstream outputs(lines[0]);
  for (uint64_t out = 0; outputs >> out;) key.push_back(static_cast<uint8_t>(out & 0xFF));
  return key;
}

// The enciphered buffer as libcrypto makes it: the zeroed buffer of the length rule, its blocks
// through BF_encrypt on the two machine words.
std::string ReferenceBuffer(const std::string& password, const std::vector<uint8_t>& key) {
  size_t m = password.size() + password.size() % 4;
  m += m / 4;
  m += m % 2;
  std::string bytes(4 * m, '\0');
  bytes.replace(0, password.size(), password);
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
  for (size_t at = 0; at < bytes.size(); at += 8) {
    BF_LONG words[2];
    std::memcpy(words, bytes.data() + at, 8);
    BF_encrypt(words, &schedule);
    std::memcpy(bytes.data() + at, words, 8);
  }
  return bytes;
}

std::string Password(size_t n) {
  std::string password;
  for (size_t i = 0; i < n; ++i) password += static_cast<char>(0x21 + (i * 7 + n) % 0xDE);
  return password;
}

TEST(SavedPassword, TheKeyIsTheLowBytesOfTheTwistersOutputs) {
  uint8_t key[SAVED_PASSWORD_KEY_SIZE];
  MakeSavedPasswordKey(key);
  EXPECT_EQ(std::vector<uint8_t>(key, key + SAVED_PASSWORD_KEY_SIZE), PythonKey());
}

TEST(SavedPassword, TheStoredTextIsTheReferencesAndComesBackForEveryLength) {
  const std::vector<uint8_t> key = PythonKey();
  ASSERT_EQ(key.size(), 56u);
  // Python writes the UU text and its digest of libcrypto's buffers, all in one run.
  std::string buffers;
  std::vector<std::string> stored;
  for (size_t n = 1; n <= SAVED_PASSWORD_MAX; ++n) {
    stored.push_back(xEncodeSavedPassword(Password(n)));
    buffers += Hex(ReferenceBuffer(Password(n), key)) + "\n";
  }
  const std::vector<std::string> reference = RunPythonTool("uu_md5hex.py", buffers);
  ASSERT_EQ(reference.size(), SAVED_PASSWORD_MAX);
  for (size_t n = 1; n <= SAVED_PASSWORD_MAX; ++n) {
    EXPECT_EQ(stored[n - 1], FromHex(reference[n - 1])) << n;
    EXPECT_EQ(xDecodeSavedPassword(stored[n - 1]), Password(n)) << n;
  }
}

// The buffer is 8 bytes for one character and 40 for eight: one UU line of 8 or 40 bytes.
TEST(SavedPassword, TheBufferFollowsTheLengthRule) {
  for (const auto& [password, bytes] : std::vector<std::pair<std::string, char>>{{"a", 8}, {"abcdefgh", 40}}) {
    const std::string stored = xEncodeSavedPassword(password);
    ASSERT_GT(stored.size(), 32u);
    EXPECT_EQ(stored[0], static_cast<char>(0x20 + bytes)) << password;
    EXPECT_EQ(stored.find('\n'), stored.size() - 33) << password;
  }
}

// No characters make no buffer: the stored text is the digest of the empty UU text alone, and it
// comes back as no password (under the sanitizers this once copied from nowhere into nowhere).
TEST(SavedPassword, AnEmptyPasswordIsStoredAsTheDigestAloneAndComesBackEmpty) {
  char digest[CMD5::BASE16_SIZE] = {};
  CMD5().DigestBase16(digest, "", 0);
  const std::string stored = xEncodeSavedPassword("");
  EXPECT_EQ(stored, std::string(digest, 32));
  EXPECT_EQ(xDecodeSavedPassword(stored), "");
}

TEST(SavedPassword, AHundredCharactersKeepNinetyNine) {
  const std::string hundred(100, 'p');
  EXPECT_EQ(xDecodeSavedPassword(xEncodeSavedPassword(hundred)), std::string(99, 'p'));
}

// A text with its own right digest, as someone who knows the rule could write it.
std::string Signed(const std::string& text) {
  char digest[CMD5::BASE16_SIZE] = {};
  CMD5().DigestBase16(digest, text.data(), text.size());
  return text + digest;
}

TEST(SavedPassword, AnythingButAnUntouchedStoredTextGivesNothing) {
  const std::string stored = xEncodeSavedPassword("secret");
  std::string digestChanged = stored, textChanged = stored, upper = stored;
  digestChanged.back() = digestChanged.back() == '0' ? '1' : '0';
  textChanged[3] = static_cast<char>(textChanged[3] ^ 1);
  for (size_t i = stored.size() - 32; i < stored.size(); ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  const std::string garbage = Signed("%!!!\n");  // 5 bytes: no whole block
  std::string longText;
  while (longText.size() < 65536) longText += "M" + std::string(60, '!') + "\n";
  struct SCase {
    const char* m_What;
    std::string m_Stored;
  };
  const SCase cases[] = {
      {"empty", ""},
      {"the digest alone", stored.substr(stored.size() - 32)},
      {"33 characters", Signed(" ")},
      {"34 characters: an empty text", Signed("  ")},
      {"a changed digest", digestChanged},
      {"a changed text", textChanged},
      {"the digest in capitals", upper},
      {"a cut text", stored.substr(0, 10) + stored.substr(stored.size() - 32)},
      {"not UU text, rightly signed", Signed("this is not uu text at all\n")},
      {"a right digest over garbage", garbage},
      {"64 KiB rightly signed", Signed(longText)},
  };
  for (const SCase& c : cases) EXPECT_EQ(xDecodeSavedPassword(c.m_Stored), "") << c.m_What;
  EXPECT_EQ(xDecodeSavedPassword(stored), "secret");
}

}  // namespace
