// The login dialog's input and the values kept for the next start: the name in the options, the
// password in the registry while "save password" is ticked and gone once it is not, nothing for
// play for fun, and stored values that were damaged or made up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "casino/login/savedpassword.h"
#include "common/options/optionids.h"
#include "loginfixture.h"
#include "ostrel/crypto/md5.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "platform/registry/registrytree.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

// Each test starts from the fixture's state, with LoginDialog() reached through m_pSession; the
// helpers write both fields, read one back and test the registry for a stored password.
class LoginSavedValues : public CLoginTest {
 protected:
  // SetText fills the controls directly, name first, without the pilot's keystrokes that the
  // hundred-character test uses.
  void Type(const std::string& name, const std::string& password) {
    m_pSession->LoginDialog()->SetText(IDC_LOGIN_NAME, name.c_str());
    m_pSession->LoginDialog()->SetText(IDC_LOGIN_PASSWORD, password.c_str());
  }
  // A null buffer becomes "", so tests can compare an empty control with "".
  std::string Field(int32_t control) {
    const char* text = m_pSession->LoginDialog()->GetTextBuffer(control, 0);
    return text ? text : "";
  }
  // The data pointer is null, so only the size is asked for; size starts at 0, so a value that is
  // missing or cannot be queried counts as absent.
  bool HasPasswordValue() {
    uint32_t type = 0, size = 0;
    CasinoKey().QueryValue(LOGIN_VALUE_PASSWORD, &type, nullptr, &size);
    return size > 0;
  }
};

TEST_F(LoginSavedValues, ATickedPasswordAndTheNameComeBackAtTheNextStart) {
  ASSERT_TRUE(Open());
  // The save box starts unticked on a fresh start.
  EXPECT_EQ(ControlState(IDD_LOGIN, IDC_LOGIN_SAVE), XGUI_UNCHECKED);
  Type("vera", "s3cret pw");
  TickSave(true);
  ASSERT_EQ(m_pSession->AcceptDialogInput(), 1);
  EXPECT_STREQ(m_pSession->m_UserName, "vera");
  EXPECT_STREQ(m_pSession->m_Password, "s3cret pw");
  // The session's encoded password and the registry value must both decode back to the typed text.
  EXPECT_EQ(xDecodeSavedPassword(m_pSession->GetEncodedPassword()), "s3cret pw");
  // save starts at 0, so a GetNumber that writes nothing cannot pass as the expected 1.
  uint32_t save = 0;
  EXPECT_EQ(CasinoKey().GetNumber(LOGIN_VALUE_SAVE, save), 1);
  EXPECT_EQ(save, 1u);
  char stored[512] = {};
  ASSERT_EQ(CasinoKey().GetString(LOGIN_VALUE_PASSWORD, stored, sizeof stored), 1);
  EXPECT_EQ(xDecodeSavedPassword(stored), "s3cret pw");

  // The name must come back from the options after Reset; the password comes from the registry.
  ASSERT_EQ(m_pOptions->Reset(), 1);
  EXPECT_STREQ(m_pOptions->GetString(OPTION_LASTUSER), "vera");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Field(IDC_LOGIN_NAME), "vera");
  EXPECT_EQ(Field(IDC_LOGIN_PASSWORD), "s3cret pw");
  EXPECT_EQ(ControlState(IDD_LOGIN, IDC_LOGIN_SAVE), XGUI_CHECKED);
  // Focus goes to the password field even when it is already filled, as it does when it is empty.
  EXPECT_EQ(m_pSession->LoginDialog()->GetFocus(), m_pSession->LoginDialog()->GetCtrl(IDC_LOGIN_PASSWORD));
  // Automatic login is on here and off in the unticked test, where no password came back.
  EXPECT_EQ(m_pSession->IsAutomaticLogin(), 1);
  // The pilot saves a picture when the dialog is up; xHandler drives frames until its script is
  // done.
  Pilot().Do(IDD_LOGIN, [](CDialog&) { EXPECT_TRUE(SaveShot("login_shipped.png")); }, "the picture");
  while (!m_pPilot->ScriptDone()) xHandler();
}

TEST_F(LoginSavedValues, UntickingDeletesTheStoredPassword) {
  ASSERT_TRUE(Open());
  Type("vera", "s3cret pw");
  TickSave(true);
  ASSERT_EQ(m_pSession->AcceptDialogInput(), 1);
  ASSERT_TRUE(HasPasswordValue());
  TickSave(false);
  ASSERT_EQ(m_pSession->AcceptDialogInput(), 1);
  EXPECT_FALSE(HasPasswordValue());
  // save starts at 1, so the expected 0 can only come from the stored flag; GetNumber returning 1
  // shows the flag is kept, not deleted.
  uint32_t save = 1;
  EXPECT_EQ(CasinoKey().GetNumber(LOGIN_VALUE_SAVE, save), 1);
  EXPECT_EQ(save, 0u);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Field(IDC_LOGIN_NAME), "vera");
  EXPECT_EQ(Field(IDC_LOGIN_PASSWORD), "");
  EXPECT_EQ(m_pSession->LoginDialog()->GetFocus(), m_pSession->LoginDialog()->GetCtrl(IDC_LOGIN_PASSWORD));
  EXPECT_EQ(m_pSession->IsAutomaticLogin(), 0);
}

// Open(1) is play for fun; the dialog stays hidden, and even a ticked box stores neither password
// nor flag, and no last user.
TEST_F(LoginSavedValues, PlayForFunSavesNothing) {
  ASSERT_TRUE(Open(1));
  EXPECT_TRUE(m_pSession->LoginDialog()->IsHidden());
  Type("vera", "s3cret pw");
  TickSave(true);
  ASSERT_EQ(m_pSession->AcceptDialogInput(), 1);
  EXPECT_FALSE(HasPasswordValue());
  uint32_t save = 0;
  EXPECT_EQ(CasinoKey().GetNumber(LOGIN_VALUE_SAVE, save), 0);
  ASSERT_EQ(m_pOptions->Reset(), 1);
  EXPECT_STREQ(m_pOptions->GetString(OPTION_LASTUSER), "");
}

TEST_F(LoginSavedValues, AnEmptyNameOrPasswordIsRefusedWithItsMessage) {
  struct Case {
    const char* name;
    const char* password;
    const char* text;
  };
  // Both empty gives the name's message, so the name is checked before the password.
  const Case cases[] = {{"", "pw", "Please enter your player name."},
                        {"", "", "Please enter your player name."},
                        {"vera", "", "Please enter your password."}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Open());
    Type(c.name, c.password);
    EXPECT_EQ(m_pSession->AcceptDialogInput(), 0) << c.name << "/" << c.password;
    EXPECT_EQ(TakeNotice(), std::make_pair(std::string("Log in"), std::string(c.text)));
    // A refused input leaves the session's name empty.
    EXPECT_STREQ(m_pSession->m_UserName, "");
  }
}

TEST_F(LoginSavedValues, AHundredTypedCharactersKeepNinetyNine) {
  ASSERT_TRUE(Open());
  const std::string name(100, 'n'), password(100, 'p');
  // The When condition is always true, so accept runs as soon as both fields are typed.
  Pilot().Type(IDD_LOGIN, IDC_LOGIN_NAME, name).Type(IDD_LOGIN, IDC_LOGIN_PASSWORD, password).When(
      [] { return true; }, [this] { EXPECT_EQ(m_pSession->AcceptDialogInput(), 1); }, "accept");
  while (!m_pPilot->ScriptDone()) xHandler();
  EXPECT_EQ(std::string(m_pSession->m_UserName), name.substr(0, 99));
  EXPECT_EQ(std::string(m_pSession->m_Password), password.substr(0, 99));
  EXPECT_EQ(xDecodeSavedPassword(m_pSession->GetEncodedPassword()), password.substr(0, 99));
}

// The text followed by the 32 hex digits of its MD5; only 32 characters of the digest buffer are
// used.
std::string Signed(const std::string& text) {
  char digest[CMD5::BASE16_SIZE] = {};
  CMD5 md5;
  md5.DigestBase16(digest, text.data(), text.size());
  return text + std::string(digest, 32);
}

TEST_F(LoginSavedValues, AStoredValueThatIsNotAnUntouchedPasswordLeavesTheFieldEmpty) {
  const std::string good = xEncodeSavedPassword("s3cret pw");
  struct Case {
    const char* what;
    std::function<void(CRegKey&)> store;
  };
  std::string tampered = good;
  // Character 3 is always changed: an 'A' becomes 'B', anything else becomes 'A'.
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
  // Signed("`\n") has 2 + 32 = 34 characters; the case counts 35 bytes with the zero.
  const Case cases[] = {
      {"shorter than 35 bytes", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, good.substr(good.size() - 33).c_str()); }},
      {"exactly 35 bytes", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, Signed("`\n").c_str()); }},
      {"not UU text", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, Signed("this is no uu text at all!").c_str()); }},
      {"a right digest over garbage", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, Signed("%%%%%%\n").c_str()); }},
      {"a changed character", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, tampered.c_str()); }},
      {"64 KiB", [&](CRegKey& k) { k.SetString(LOGIN_VALUE_PASSWORD, Signed(std::string(65536, 'M') + "\n").c_str()); }},
      {"a number", [&](CRegKey& k) { k.SetNumber(LOGIN_VALUE_PASSWORD, 12345); }},
      {"bytes without their zero", [&](CRegKey& k) { k.SetValue(LOGIN_VALUE_PASSWORD, XREG_BINARY, good.data(), static_cast<uint32_t>(good.size())); }},
      {"\"Save Password\" as text", [&](CRegKey& k) {
         k.SetString(LOGIN_VALUE_SAVE, "1");
         k.SetString(LOGIN_VALUE_PASSWORD, good.c_str());
       }},
      {"\"Save Password\" 0", [&](CRegKey& k) {
         k.SetNumber(LOGIN_VALUE_SAVE, 0);
         k.SetString(LOGIN_VALUE_PASSWORD, good.c_str());
       }},
  };
  // Each case starts with no password and the flag at 1, so only what the case stores differs;
  // cases that set LOGIN_VALUE_SAVE overwrite that 1.
  for (const Case& c : cases) {
    CasinoKey().DeleteValue(LOGIN_VALUE_PASSWORD);
    CasinoKey().SetNumber(LOGIN_VALUE_SAVE, 1);
    c.store(CasinoKey());
    ASSERT_TRUE(Open()) << c.what;
    EXPECT_EQ(Field(IDC_LOGIN_PASSWORD), "") << c.what;
    EXPECT_EQ(m_pSession->IsAutomaticLogin(), 0) << c.what;
  }
  // The untouched value beside them shows.
  CasinoKey().SetNumber(LOGIN_VALUE_SAVE, 1);
  CasinoKey().SetString(LOGIN_VALUE_PASSWORD, good.c_str());
  ASSERT_TRUE(Open());
  EXPECT_EQ(Field(IDC_LOGIN_PASSWORD), "s3cret pw");
}

}  // namespace
