// The reply to "Login" comes from the server or, for fun, from the local user process. Input: the
// first byte picks play for fun or real money, the rest is one record's text. Whatever it holds,
// the texts stay terminated inside their fields, the step is one of the login's, and a balance is
// only taken with the rest of the player's values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/login/loginsession.h"
#include "fuzzfolder.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
template <size_t N>
bool Ended(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool entered = false;
  if (!entered) {
    // The customer number a reply brings is written to the registry of this folder.
    FuzzEnterTempFolder("/tmp/vorrin-fuzz-login-XXXXXX");
    setenv("XDG_CONFIG_HOME", ".", 1);
    entered = true;
  }
  if (size < 1 || size > 200000) return 0;
  CKCBL record;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) return 0;
  LoginSession session;
  session.m_ForFun = data[0] & 1;
  session.SetStep(LOGIN_WAIT);
  session.TakeLoginReply(record);
  const int32_t step = session.GetStep();
  FuzzCheck(step == LOGIN_WAIT || step == LOGIN_AGAIN || step == LOGIN_NEWACCOUNT_RUN || step == LOGIN_NICKNAME ||
            step == LOGIN_IDVERIFICATION);
  FuzzCheck(Ended(session.m_Nickname) && Ended(session.m_CountryCode) && Ended(session.m_News));
  FuzzCheck(session.m_bBalanceValid == (step == LOGIN_NICKNAME || step == LOGIN_IDVERIFICATION));
  return 0;
}
