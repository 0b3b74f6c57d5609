#include "casino/account/protectionrequests.h"

#include <string>

#include "ostrel/kcbl/kcbltags.h"
#include "ostrelcomm/commnode.h"

namespace {
// SendInit and the request's own item; the record is half built when 0.
bool Begin(CCommNode* node, const char* request) {
  return node && node->SendInit() && node->NewItem(request, KLONG, 1, KEND);
}

// Sends what was built; a record that could not be built whole is still sent off the node, so
// the node is free for the next one, but reported as failed.
int32_t Finish(CCommNode* node, bool built) {
  const int32_t sent = node->SendKCBLPacket();
  return built && sent ? 1 : 0;
}
}  // namespace

int32_t xSendProtectionGet(CCommNode* node, const char* request) {
  if (!node) return 0;
  return Finish(node, Begin(node, request));
}

int32_t xSendProtectionSet(CCommNode* node, const char* chunk, const SProtectionValue* values, int32_t count) {
  if (!node) return 0;
  bool built = Begin(node, PROT_SET_LIMITS) && node->NewChunk(KSTRING, chunk, KEND);
  for (int32_t i = 0; built && i < count; ++i) {
    if (values[i].m_Entered <= 0) continue;
    const std::string text = std::to_string(values[i].m_Entered);
    built = node->NewItem(values[i].m_Key, KSTRING, text.c_str(), KEND);
  }
  built = built && node->ExitChunk();
  return Finish(node, built);
}

int32_t xSendProtectionClear(CCommNode* node, const char* clearItem) {
  if (!node) return 0;
  return Finish(node, Begin(node, PROT_SET_LIMITS) && node->NewItem(clearItem, KLONG, 1, KEND));
}
