/*
 * These helpers build a casino-specific main script and drive the account dialog against it.
 * CasinoParts splits the lobby file into named parts. UseCasino splices those parts into the
 * folder's mc_main.xrs and restarts the client on it. Open builds the dialog for the current code
 * with OwnerCallback as its owner. RunLogin then hands it the hosted link only when online,
 * together with the node and any local user process.
 */
#include "newaccountfixture.h"

#include <map>

#include "casino/account/accountdialogs.h"
#include "casino/connection/clientinfonode.h"
#include "ostrel/dialogs/dialog.h"
#include "support/tables.h"
#include "support/testpaths.h"

namespace {
constexpr uint32_t kLocalNode = 1111;

// The parts of a casino's file, by the name after ";@part ".
std::map<std::string, std::string> CasinoParts(const std::string& code) {
  const std::string text = ReadWholeFile(std::string(VorrinTestDataDir()) + "/lobby/" + code + "_main.xrs");
  std::map<std::string, std::string> parts;
  const std::string mark = ";@part ";
  // Each part runs from the line after its marker up to the next marker or the end of the file.
  // For example, ";@part strings\nA\n;@part x\n" gives parts["strings"] = "A\n".
  for (size_t at = text.find(mark); at != std::string::npos;) {
    const size_t nameEnd = text.find('\n', at);
    const size_t next = text.find(mark, nameEnd);
    parts[text.substr(at + mark.size(), nameEnd - at - mark.size())] =
        text.substr(nameEnd + 1, (next == std::string::npos ? text.size() : next) - nameEnd - 1);
    at = next;
  }
  return parts;
}

void Splice(std::string& script, const std::string& anchor, size_t from, const std::string& text) {
  const size_t at = script.find(anchor, from);
  // The assertion stops Splice when the anchor is absent.
  ASSERT_NE(at, std::string::npos) << anchor;
  script.insert(at, text);
}
}  // namespace

void CNewAccountTest::TearDown() {
  // The dialog goes first, while the local process it may use is still running.
  m_pLogin.reset();
  if (m_pLocal) m_pLocal->Exit();
  m_pLocal.reset();
  CMemberTest::TearDown();
}

void CNewAccountTest::UseCasino(const std::string& code) {
  m_pLogin.reset();
  // A part missing from the casino file reads as an empty string, so its splice inserts nothing.
  std::map<std::string, std::string> parts = CasinoParts(code);
  std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
  // The defines go in just before the IDD_NEWACCOUNT line.
  Splice(script, "    IDD_NEWACCOUNT = 152\n", 0, parts["defines"]);
  const std::string codeLine = "    STR_MEMBERTYPE = 10810, \"\"\n";
  const size_t codeAt = script.find(codeLine);
  ASSERT_NE(codeAt, std::string::npos);
  // The member-type string line is replaced by the strings part, not kept beside it.
  script.replace(codeAt, codeLine.size(), parts["strings"]);
  if (parts.count("dialog152")) {
    const size_t start = script.find("{ = Window, IDD_NEWACCOUNT\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = script.find("\n}\n", start);
    // Adding 3 covers the block's closing "\n}\n", so the whole window definition is replaced.
    script.replace(start, end + 3 - start, parts["dialog152"]);
  }
  // The member-details part goes before the first IDOK button found after the IDD_MEMBERINFO
  // window begins.
  Splice(script, "    { = Button, IDOK\n", script.find("{ = Window, IDD_MEMBERINFO\n"), parts["dialog160"]);
  m_Folder.Write("xrs/mc_main.xrs", script);
  // Replacing the defines header with itself restarts the client on the new file without changing
  // it further.
  RestartWith("{ = Defines\n", "{ = Defines\n");
}

void CNewAccountTest::OwnerCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* login = static_cast<CLoginDialog*>(user);
  // Only commands reach the logic; a null owner is ignored.
  if (event != GUIMSG_COMMAND || !login) return;
  // A failed check leaves the state as it is and the dialog shown.
  if (controlId == IDC_NEWACCOUNT_OK && login->CheckInput()) {
    login->SetState(CLoginDialog::STATE_CHECK);
    login->Dialog()->HideWindow();
  } else if (controlId == IDC_NEWACCOUNT_CANCEL || controlId == IDC_NEWACCOUNT_CLOSE) {
    login->SetState(CLoginDialog::STATE_ENDED);
    login->Dialog()->HideWindow();
  }
}

CLoginDialog* CNewAccountTest::Open(int32_t forFun) {
  m_pLogin = xMakeLoginDialog(xCasinoCode(), forFun);
  EXPECT_EQ(m_pLogin->Create(m_pLogin.get(), OwnerCallback), 1);
  // Without a window the result is null, which the tests treat as a failure.
  return m_pLogin->Dialog() ? m_pLogin.get() : nullptr;
}

int32_t CNewAccountTest::RunLogin() {
  // The hosted link is handed over only when online.
  const int32_t result = m_pLogin->Run(m_Online ? m_Hosted.Link() : nullptr, m_pNode.get(), m_pLocal.get(), Click());
  // The pilot is dropped after each run, so the next Pilot() starts with no steps.
  m_pPilot.reset();
  return result;
}

void CNewAccountTest::StartLocal() {
  m_pLocal = std::make_unique<CUserProcessNode>();
  ASSERT_EQ(m_pLocal->Init(111111, kLocalNode), 1);
  // The client's node uses the same number as the local process, so the two can reach each other.
  m_pNode.reset(MakeClientInfoNode(kLocalNode, 0));
  ASSERT_NE(m_pNode, nullptr);
}

void CNewAccountTest::TypeAccount(CAutopilot& pilot, const std::string& name, const std::string& password,
                                  const std::string& repeat) {
  pilot.SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_NAME, name)
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_PASSWORD, password)
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_REPEAT, repeat)
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_OK);
}
