// The name and password change, driven by the autopilot: the six checks in their order, a
// silent user process, and the local user process of play for fun refusing and storing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accountkit.h"
#include "casino/account/namepasschange.h"
#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/clientmessage.h"
#include "ostrelcomm/commnode.h"
#include "support/comm/fakeuserprocess.h"
#include "support/controlreaders.h"
#include "ostrel/system/sysservices.h"
#include "support/stovausers.h"
#include "support/tables.h"
#include "support/typedtexts.h"

namespace {

// The account the dialog is opened for; Run receives these as the current name and password.
constexpr const char* kName = "vorrin";
constexpr const char* kPassword = "pw-vorrin";

struct SFields {
  // Field order in the cases below: current name, current password, new name, new password,
  // repetition. The current pair defaults to the account's.
  std::string m_Name = kName, m_Password = kPassword, m_NewName, m_NewPassword, m_Repeat;
};

class NamePassChange : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // Each test starts from StartPlain, which must return 1.
    ASSERT_EQ(StartPlain(), 1);
  }
  void TearDown() override {
    // The client's node is released before the local process exits, and only a started process is
    // told to exit.
    m_pNode.reset();
    if (m_pLocal) m_pLocal->Exit();
    m_pLocal.reset();
    AccountTest::TearDown();
  }
  // The local user process with "vorrin" (and "other") logged in as "vorrin", and the client's
  // node beside it.
  void StartLocalProcess() {
    // Both players are created in the player database before the process starts, so one can log in
    // and the other's name is already taken.
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    for (const char* name : {kName, "other"}) {
      c2stovaUser user = MakeUser(name, name);
      uint32_t id = 0;
      int32_t ok = 0;
      ASSERT_EQ(db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok), 1);
    }
    db.Exit();
    m_pLocal = std::make_unique<CUserProcessNode>();
    ASSERT_EQ(m_pLocal->Init(111111, 1111), 1);
    // The node is made on 1111, the second number given to the process's Init, and the login below
    // shows the two reach each other.
    m_pNode.reset(MakeClientInfoNode(1111, 0));
    ASSERT_NE(m_pNode, nullptr);
    ASSERT_EQ(m_pNode->SendInit(), 1);
    m_pNode->NewItem("Login", KSTRING, kName, KSTRING, kPassword, KEND);
    ASSERT_EQ(m_pNode->SendKCBLPacket(), 1);
    // One Ticker lets the process handle the login. The reply must then be received and freed, and
    // the mode must be logged in before any Attempt.
    m_pLocal->Ticker();
    ASSERT_EQ(m_pNode->RecvKCBLPacket(), 1);
    m_pNode->RecvKCBLFree();
    ASSERT_EQ(m_pLocal->GetMode(), USERPROC_LOGGEDIN);
  }
  // The fields typed and OK pressed; then, once the dialog waits for editing again (or a notice
  // shows), the notice's caption and text are kept and the dialog is cancelled. Run's result.
  int32_t Attempt(const SFields& f, std::string& caption, std::string& text) {
    // A node is made only when none exists. Without StartLocalProcess or a fake process nothing
    // answers it, which the silence test relies on.
    if (!m_pNode) m_pNode.reset(MakeClientInfoNode(1111, 0));
    NamePassChangeDialog dialog;
    CAutopilot& pilot = Autopilot(3000);
    pilot.SetText(IDD_NAMEPASS, IDC_NAMEPASS_NAME, f.m_Name)
        .SetText(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, f.m_Password)
        .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, f.m_NewName)
        .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, f.m_NewPassword)
        .SetText(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, f.m_Repeat)
        .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK)
        .When([&] { return IsSectionShown(IDD_CLIENTMSG) || dialog.GetState() == NamePassChangeDialog::EDITING; },
              [&] {
                caption = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION);
                text = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
              },
              "the answer or the check")
        .Press(IDD_NAMEPASS, IDC_NAMEPASS_CANCEL);
    const int32_t result = dialog.Run(nullptr, m_pNode.get(), m_pLocal.get(), nullptr, kName, kPassword);
    // The pilot is dropped and the notice closed, followed by one xHandler pass, so a later
    // Attempt does not take this notice as its own.
    m_pPilot.reset();
    m_pClient->GetClientMessage().Close();
    xHandler();
    return result;
  }

  std::unique_ptr<CUserProcessNode> m_pLocal;
  std::unique_ptr<CCommNode> m_pNode;
};

TEST_F(NamePassChange, TheSixChecksRefuseInTheirOrder) {
  struct SCase {
    const char* m_What;
    SFields m_Fields;
    const char* m_Caption;
    const char* m_Text;
  };
  const char* error = "Name and password";
  // The checks run in this order: the current name and password must be given, then the
  // repetition. Next the new password needs at least 6 characters, even when only the name
  // changes. Then the current pair must match the account, and "VORRIN" fails. Last, the
  // repetition must equal the new password; that refusal alone is captioned "Your account".
  const SCase cases[] = {
      {"no current name", {"", kPassword, "", "newpass1", "newpass1"}, error,
       "Please enter your current user name and password."},
      {"no current password", {kName, "", "", "", ""}, error, "Please enter your current user name and password."},
      {"no repetition", {kName, kPassword, "", "newpass1", ""}, error, "Please enter the new password a second time."},
      {"too short", {kName, kPassword, "", "short", "short"}, error, "The new password needs at least 6 characters."},
      {"the name alone", {kName, kPassword, "vorrin2", "", ""}, error, "The new password needs at least 6 characters."},
      {"wrong password", {kName, "wrong12", "", "newpass1", "newpass1"}, error,
       "Your current user name or password is not right."},
      {"wrong name", {"VORRIN", kPassword, "", "newpass1", "newpass1"}, error,
       "Your current user name or password is not right."},
      {"repetition differs", {kName, kPassword, "", "newpass1", "newpass2"}, "Your account",
       "The two new passwords are not the same."},
  };
  for (const SCase& c : cases) {
    std::string caption, text;
    // Every refusal leaves Run returning 0.
    EXPECT_EQ(Attempt(c.m_Fields, caption, text), 0) << c.m_What;
    EXPECT_EQ(caption, c.m_Caption) << c.m_What;
    EXPECT_EQ(text, c.m_Text) << c.m_What;
  }
}

TEST_F(NamePassChange, SilenceReturnsToEditingWithoutAMessage) {
  // Both texts start as "-", so "" proves the capture ran and found no notice.
  std::string caption = "-", text = "-";
  const uint32_t before = m_pClock->Now();
  EXPECT_EQ(Attempt({kName, kPassword, "", "newpass1", "newpass1"}, caption, text), 0);
  EXPECT_EQ(caption, "");
  EXPECT_EQ(text, "");
  // At least 2000 * 20 = 40000 clock units passed while the dialog waited for an answer that never
  // came.
  EXPECT_GE(m_pClock->Now() - before, 2000u * 20u);  // the time-out's passes ran
}

TEST_F(NamePassChange, TheLocalProcessRefusesAnotherPlayersNameAndStoresAFreeOne) {
  StartLocalProcess();
  std::string caption, text;
  // "OTHER" is refused although the stored name is "other", so the local process's taken-name
  // check ignores case. The refusal text is the process's own constant.
  EXPECT_EQ(Attempt({kName, kPassword, "OTHER", "newpass1", "newpass1"}, caption, text), 0);
  EXPECT_EQ(caption, "Your account");
  EXPECT_EQ(text, USERPROC_TEXT_UPDATE_NAME_PASS);

  CAutopilot& pilot = Autopilot(3000);
  // The current name is not typed, because the field starts with the name passed to Run.
  pilot.SetText(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, kPassword)
      .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, "vorrin2")
      .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, "newpass1")
      .SetText(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, "newpass1")
      .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK);
  NamePassChangeDialog dialog;
  // A stored change makes Run return 1 and leaves the new name readable from the dialog.
  EXPECT_EQ(dialog.Run(nullptr, m_pNode.get(), m_pLocal.get(), nullptr, kName, kPassword), 1);
  EXPECT_EQ(dialog.GetNewName(), "vorrin2");
  // The tool prints each row's columns in hex, tab-separated and ordered by id, so "vorrin",
  // created first, is row 0.
  const auto rows = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                                       "\nSELECT name, password FROM users ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], Hex("vorrin2") + "\t" + Hex("newpass1"));
  // The other player's row is untouched.
  EXPECT_EQ(rows[1], Hex("other") + "\t" + Hex("pw-other"));
  // A login with the new name succeeds.
  CStovaConn db;
  ASSERT_EQ(db.Init(), 1);
  uint32_t id = 0, customer = 0;
  int32_t result = 0;
  // The call itself must succeed, and a result of 1 means the new pair is accepted.
  ASSERT_EQ(db.UserLogin("vorrin2", "newpass1", "", "", "", "", 0, id, customer, "", "", "", "", "", result), 1);
  EXPECT_EQ(result, 1);
  db.Exit();
}

// Typed key by key, a name field takes 20 characters and a password field 32, the widths the
// database keeps: at the limit everything is sent and stored, past it the field keeps the first
// characters, and those are what the player logs in with.
TEST_F(NamePassChange, TheFieldsTakeTheirLimitsAndNoMore) {
  StartLocalProcess();
  struct SRow {
    const char* m_What;
    std::string m_NewName, m_NewPassword, m_Repeat;
  };
  // 'p', thirty '3's and '2' make exactly 32 characters, just as the name below has exactly 20.
  const std::string password32 = "p" + std::string(30, '3') + "2";
  const SRow rows[] = {
      {"at the limits", "name20charactersxxxx", password32, password32},
      // The repetition differs only past the field's end.
      {"past the limits", "past20charactersyyyyTOOLONG", "q" + std::string(31, '4') + "beyond",
       "q" + std::string(31, '4') + "elsewhere"},
  };
  // Each row logs in with the pair the previous row stored.
  std::string name = kName, password = kPassword;
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    // What the field keeps: the typed text cut to the database size less one.
    const std::string newName = row.m_NewName.substr(0, STOVA_USERNAME_SIZE - 1);
    const std::string newPassword = row.m_NewPassword.substr(0, STOVA_PASSWORD_SIZE - 1);
    // The previous row's pilot is dropped before a new one is built.
    m_pPilot.reset();
    Autopilot(3000)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, password)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, row.m_NewName)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, row.m_NewPassword)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, row.m_Repeat)
        .Do(IDD_NAMEPASS,
            [&](CDialog&) {
              // Read just before OK: the current fields hold the carried pair and the new ones
              // hold their cut texts.
              EXPECT_EQ(ControlText(IDD_NAMEPASS, IDC_NAMEPASS_NAME), name);
              EXPECT_EQ(ControlText(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD), password);
              EXPECT_EQ(ControlText(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME), newName);
              EXPECT_EQ(ControlText(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD), newPassword);
            },
            "read")
        .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK);
    NamePassChangeDialog dialog;
    ASSERT_EQ(dialog.Run(nullptr, m_pNode.get(), m_pLocal.get(), nullptr, name.c_str(), password.c_str()), 1);
    EXPECT_EQ(dialog.GetNewName(), newName);
    EXPECT_EQ(dialog.GetNewPassword(), newPassword);
    const auto rowsStored = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                                               "\nSELECT name, password FROM users ORDER BY id");
    ASSERT_EQ(rowsStored.size(), 2u);
    // Row 0 is the account just changed, stored exactly as the cut texts.
    EXPECT_EQ(rowsStored[0], Hex(newName) + "\t" + Hex(newPassword));
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    uint32_t id = 0, customer = 0;
    int32_t result = 0;
    ASSERT_EQ(db.UserLogin(newName.c_str(), newPassword.c_str(), "", "", "", "", 0, id, customer, "", "", "", "", "",
                           result),
              1);
    EXPECT_EQ(result, 1);
    db.Exit();
    name = newName;
    password = newPassword;
  }
}

// Every text of the table typed key by key as the new name, and, made long enough, as the new
// password: the player database keeps both as typed, whatever their first byte, and the player
// logs in with them.
TEST_F(NamePassChange, TypedNamesAndPasswordsAreStoredAsTyped) {
  StartLocalProcess();
  std::string name = kName, password = kPassword;
  for (size_t i = 0; i < std::size(kTypedTexts); ++i) {
    SCOPED_TRACE(kTypedTexts[i].m_What);
    // The name is the i-th text cut to the name width. The password is the next text, wrapping to
    // the first at the end, with "pw1234" appended to pass the 6-character minimum and then cut to
    // width.
    const std::string newName = kTypedTexts[i].m_Text.substr(0, STOVA_USERNAME_SIZE - 1);
    const std::string newPassword =
        (kTypedTexts[(i + 1) % std::size(kTypedTexts)].m_Text + "pw1234").substr(0, STOVA_PASSWORD_SIZE - 1);
    m_pPilot.reset();
    Autopilot(3000)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, password)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, newName)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, newPassword)
        .Type(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, newPassword)
        .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK);
    NamePassChangeDialog dialog;
    ASSERT_EQ(dialog.Run(nullptr, m_pNode.get(), m_pLocal.get(), nullptr, name.c_str(), password.c_str()), 1);
    const auto stored = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                                           "\nSELECT name, password FROM users ORDER BY id");
    ASSERT_EQ(stored.size(), 2u);
    // The stored bytes of both must equal what was typed.
    EXPECT_EQ(stored[0], Hex(newName) + "\t" + Hex(newPassword));
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    uint32_t id = 0, customer = 0;
    int32_t result = 0;
    ASSERT_EQ(db.UserLogin(newName.c_str(), newPassword.c_str(), "", "", "", "", 0, id, customer, "", "", "", "", "",
                           result),
              1);
    EXPECT_EQ(result, 1);
    db.Exit();
    name = newName;
    password = newPassword;
  }
}

TEST_F(NamePassChange, OtherPacketsAreDroppedAndALongRefusalIsCutToTheNotice) {
  CFakeUserProcess server;
  ASSERT_TRUE(server.StartNode(1111));
  const std::string message(10 * 1024, 'r');
  // A fake user process on 1111 answers NamePassChange with three packets: a chat line, a bare
  // Success item and the NamePassChange reply carrying a 10 KiB message.
  server.AnswerWith("NamePassChange", [&](const std::string&) {
    return std::vector<std::string>{"Chat = \"hello\"\n", "Success\n",
                                    "NamePassChange\nMessage = \"" + message + "\"\n"};
  });
  m_pNode.reset(MakeClientInfoNode(1111, 0));
  std::string caption, text;
  // Each pilot pass ticks the fake process so it answers while the dialog waits.
  Autopilot(3000).EachPass([&](int32_t) { server.Ticker(); });
  EXPECT_EQ(Attempt({kName, kPassword, "", "newpass1", "newpass1"}, caption, text), 0);
  EXPECT_EQ(caption, "Your account");
  // Only the NamePassChange reply counts, so Run returns 0 with its message cut to 2047
  // characters.
  EXPECT_EQ(text, message.substr(0, 2047));
}

TEST_F(NamePassChange, TheCloseBoxAndAQuitWishEndTheDialogWithoutAChange) {
  m_pNode.reset(MakeClientInfoNode(1111, 0));
  for (int variant = 0; variant < 2; ++variant) {
    // Variant 0 presses the close box and variant 1 sets the quit wish from inside the dialog.
    // Each must end Run with 0 and leave the dialog hidden.
    if (variant == 0) Autopilot(100).Press(IDD_NAMEPASS, IDC_NAMEPASS_CLOSE);
    else Autopilot(100).Do(IDD_NAMEPASS, [](CDialog&) { xSetUserWantToQuit(1); }, "ask to quit");
    NamePassChangeDialog dialog;
    EXPECT_EQ(dialog.Run(nullptr, m_pNode.get(), nullptr, nullptr, kName, kPassword), 0) << variant;
    EXPECT_FALSE(IsSectionShown(IDD_NAMEPASS)) << variant;
    m_pPilot.reset();
    // The quit wish is cleared so the next variant and later tests run normally.
    xSetUserWantToQuit(0);
  }
  // Neither ending leaves a packet waiting on the node.
  EXPECT_EQ(m_pNode->NumWaitingPackets(), 0);
}

TEST_F(NamePassChange, WithoutAnInfoNodeNothingIsShown) {
  NamePassChangeDialog dialog;
  // Without an info node Run returns 0 and the dialog is not shown.
  EXPECT_EQ(dialog.Run(nullptr, nullptr, nullptr, nullptr, kName, kPassword), 0);
  EXPECT_FALSE(IsSectionShown(IDD_NAMEPASS));
}

}  // namespace
