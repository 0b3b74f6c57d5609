/*
 * Reads the player-protection service's two reply records and passes them to the dialog.
 * CReplyChunk moves the KCBL cursor into the reply's chunk for one read and restores the cursor's
 * restart mode when it goes out of scope. The limits reader collects one text row per item, and
 * the settings reader fills an array by item name. xPassProtectionReply tries the limits reply
 * first, then the settings reply.
 */
#include "casino/account/protectionreplies.h"

#include <cstring>

#include "casino/account/decimalreading.h"
#include "casino/account/playerprotection.h"
#include "casino/account/protectionrequests.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
// Enters the reply's chunk when the record holds the reply's item; the cursor's mode is the
// caller's again on every way out through CReplyChunk's end.
class CReplyChunk {
 public:
  CReplyChunk(CKCBL& record, const char* item, const char* chunk) : m_Record(record) {
    // Turns restart mode on for the search and keeps the caller's mode for the destructor.
    m_Restart = record.RestartMode(1);
    record.MainChunk();
    // True only if every step succeeds, in order. Any failure leaves Entered false, and the
    // destructor still resets the cursor.
    m_Entered = record.FindItem(item) && record.MainChunk() && record.FindSubChunk(chunk) && record.EnterChunk();
  }
  ~CReplyChunk() {
    m_Record.MainChunk();
    m_Record.RestartMode(m_Restart);
  }
  bool Entered() const { return m_Entered; }

 private:
  CKCBL& m_Record;
  int32_t m_Restart = 0;
  bool m_Entered = false;
};

std::string Text(CKCBL& record, int32_t n) {
  const char* text = record.GetString(n);
  return xTextOrEmpty(text);
}

bool IsNumber(const char* text) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '-' || *text == '+') ++text;
  // Allows leading blanks and one sign, then needs a digit. "+" and "" fail, while "12x" passes
  // and is left to xReadDecimal.
  return *text >= '0' && *text <= '9';
}
}  // namespace

int32_t xReadProtectionLimits(CKCBL& record, std::vector<SProtectionLimitText>& rows) {
  rows.clear();
  CReplyChunk chunk(record, PROT_REPLY_LIMITS, PROT_REPLY_LIMITS_CHUNK);
  if (!chunk.Entered()) return 0;
  for (int32_t more = record.FirstItem(); more && record.ItemExists(); more = record.NextItem(0)) {
    const char* keyword = record.GetKeyword();
    // Skips null keywords, comments, "{" items and items with fewer than four texts; extra texts
    // are ignored.
    if (!keyword || record.IsComment() || std::strcmp(keyword, "{") == 0 || record.GetNumStrings() < 4) continue;
    rows.push_back({Text(record, 0), Text(record, 1), Text(record, 2), Text(record, 3)});
  }
  return 1;
}

int32_t xReadProtectionSettings(CKCBL& record, int32_t (&values)[6]) {
  CReplyChunk chunk(record, PROT_REPLY_SETTINGS, PROT_REPLY_SETTINGS_CHUNK);
  if (!chunk.Entered()) return 0;
  for (int32_t i = 0; i < 6; ++i) {
    // Each search starts again from the first item, so the settings may come in any order.
    record.FirstItem();
    if (!record.FindItem(PROT_SETTINGS_ITEMS[i]) || record.GetNumStrings() < 1) continue;
    const char* text = record.GetString(0);
    if (IsNumber(text)) values[i] = xReadDecimal(text);
  }
  return 1;
}

int32_t xPassProtectionReply(CKCBL& record, CPlayerProtectionDialog& dialog) {
  std::vector<SProtectionLimitText> rows;
  if (xReadProtectionLimits(record, rows)) {
    for (const SProtectionLimitText& row : rows)
      dialog.SetLimit(row.m_Name.c_str(), row.m_Value.c_str(), row.m_Pending.c_str(), row.m_Note.c_str());
    return 1;
  }
  // Seeds each slot with what the dialog holds, pending days and then the five row bounds, so a
  // setting missing from the reply keeps its old value.
  int32_t values[6] = {dialog.PendingDays()};
  for (int32_t i = 1; i < 6; ++i) values[i] = dialog.Row(i - 1).m_Bound;
  if (!xReadProtectionSettings(record, values)) return 0;
  dialog.SetSettings(values[0], values[1], values[2], values[3], values[4], values[5]);
  return 1;
}
