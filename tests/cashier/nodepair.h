// The cashier's node and the cashier process's, which meet inside one test process: what the
// cashier sends is read back on the process's side.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"

struct SNodes {
  SNodes() {
    for (auto [node, type] : {std::pair{&m_Cashier, CNODE_CLIENT}, std::pair{&m_Process, CNODE_SERVER}}) {
      node->SetId(4711);
      node->SetName("CashierCommNode");
      node->InitCommNode(type);
    }
  }
  // The next payload that reached the process's node, as text.
  std::string Take() {
    void* data = nullptr;
    uint32_t size = 0;
    if (!m_Process.RecvPacket(data, size)) return "<none>";
    std::string text(static_cast<char*>(data), size);
    xFree(data);
    m_Process.RecvFree();
    return text;
  }
  // The keywords of the current chunk of what the process's node read.
  std::vector<std::string> Keywords() {
    std::vector<std::string> keywords;
    CKCBL& record = m_Process.m_RecvKCBL;
    for (int32_t more = record.FirstItem(); more && record.ItemExists(); more = record.NextItem(0))
      if (!record.IsComment() && record.GetKeyword()) keywords.push_back(record.GetKeyword());
    return keywords;
  }
  CCommNode m_Cashier, m_Process;
};
