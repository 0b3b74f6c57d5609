// The new account's surroundings: the member details' fixture, the main script of a casino code
// when asked (the parts of tests/data/lobby/<code>_main.xrs spliced into the shipped script), and
// the test standing in for the login as the owner of dialog 152: OK runs the input check and,
// when it passes, asks for the name check; cancel and the close box end the attempt.
#pragma once

#include <memory>
#include <string>

#include "casino/account/logindialog.h"
#include "casino/localuser/userprocessnode.h"
#include "memberfixture.h"

class CNewAccountTest : public CMemberTest {
 protected:
  void TearDown() override;

  // The client started again on the main script of that casino ("kxv", "qrn").
  void UseCasino(const std::string& code);
  // The client started again on the main script with from replaced by to (the dialog gone first).
  void Restart(const std::string& from, const std::string& to) {
    m_pLogin.reset();
    RestartWith(from, to);
  }
  // The account dialog the casino code asks for, made with the test as its owner; null (a test
  // failure) when Create fails.
  CLoginDialog* Open(int32_t forFun);
  // Run on the fixture's links (the link only online, the local user process when started).
  int32_t RunLogin();
  // The local user process beside the client's node, before any login, as a first start has it.
  void StartLocal();

  // The script steps of a player who types into dialog 152 and presses OK.
  static void TypeAccount(CAutopilot& pilot, const std::string& name, const std::string& password,
                          const std::string& repeat);

  static void OwnerCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  std::unique_ptr<CLoginDialog> m_pLogin;
  std::unique_ptr<CUserProcessNode> m_pLocal;
};
