/*
 * Builds and registers the client's info node. The unique_ptr frees it on every failed step, and
 * the caller owns it once it is returned.
 */
#include "casino/connection/clientinfonode.h"

#include <memory>
#include <new>

#include "ostrelcomm/commnode.h"

CCommNode* MakeClientInfoNode(uint32_t id, int32_t log) {
  std::unique_ptr<CCommNode> node(new (std::nothrow) CCommNode);
  // The log file name is set before SetLog turns logging on.
  if (!node || !node->SetLogFileName("INFONODE.LOG")) return nullptr;
  node->SetLog(log);
  if (!node->SetId(id) || !node->SetName("InfoNode") || !node->SetObjName("ClientInfoNode") ||
      !node->InitCommNode(CNODE_CLIENT))
    return nullptr;
  node->m_RecvKCBL.RestartMode(1);
  return node.release();
}
