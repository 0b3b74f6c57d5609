// The cashier window object on the fixture script with its node and the cashier process's node in
// one test process: the server's records read as the main handler reads them, choices made in the
// boxes, and what the cashier sends read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contentsfixture.h"
#include "nodepair.h"

class CCashierListsTest : public CCashierContentsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The items as the body of a cashier packet, read by every reader as a received record is.
  void Receive(const std::string& body);
  // The texts of the entries of a combo or list box of an open window.
  std::vector<std::string> Entries(const char* window, const char* box);
  // The selected line of the box (0 for none).
  int32_t SelectedLine(const char* window, const char* box);
  // Entry n of the box chosen, as the player chooses it.
  void Choose(const char* window, const char* box, int32_t n);
  // The items of the cashier packet the process received next ("keyword = values"), "<none>".
  std::string Sent();

  // Made once the communication library has started.
  std::unique_ptr<SNodes> m_pNodes;
};

// Items of a cashier packet as the node sends them, one "    keyword = values" line each.
// The texts of a combo box's entries or a list box's rows, in order (none for another control).
std::vector<std::string> BoxLines(CControlBase* control);
std::string CashierPacketText(const std::vector<std::string>& items);
