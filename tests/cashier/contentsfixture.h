// The cashier window object on the fixture script with its readers and commands in reach: the
// server's replies read from KCBL text, windows opened as scripts open them, and the controls of
// the open windows looked up by name.
#pragma once

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "ostrel/kcbl/kcbl.h"
#include "scriptfixture.h"

class CCommNode;
class CControlBase;
class CDialog;

// The readers of the server's replies, open to the tests.
class CReadingCashierWindow : public CCashierWindow {
 public:
  using CCashierWindow::ReadGlobalCollectRefNo;
  using CCashierWindow::ReadHelpTexts;
  using CCashierWindow::ReadTextCodes;
  using CCashierWindow::ReadTransferInfo;
  using CCashierWindow::ReadRecord;
};

class CCashierContentsTest : public CCashierScriptTest {
 protected:
  void SetUp() override;
  CReadingCashierWindow& Window() { return *static_cast<CReadingCashierWindow*>(m_pWindow.get()); }
  // The object set up again with this prefix, sending on the node.
  void SetUpWithPrefix(const char* prefix, CCommNode* node = nullptr);

  // The items as the body of a "TextCodes" reply, read; the reader's result.
  int32_t ReadTextCodes(const std::string& items);
  // The items as the body of a "TransferInfo" reply, read.
  int32_t ReadTransferInfo(const std::string& chunks);
  // A window opened by a server's "Windows" command; null when it did not open.
  CDialog* Open(const char* name);
  CControlBase* Control(const char* window, const char* control);
  // The control's text as it shows it.
  std::string Text(const char* window, const char* control);
  // The window's stored values as KCBL text lines "keyword = value".
  std::vector<std::string> StoredLines(CDialog* window);
  // The current transfer's request items, "keyword = value".
  std::vector<std::string> RequestLines();
};

// The items of the current chunk as "keyword = value0" lines.
std::vector<std::string> ItemLines(CKCBL& data);
