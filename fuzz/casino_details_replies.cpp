// The main client's readers of the player's details ("UserInfo") and of the comp program's lists
// come from the server. Input: one record's text. Whatever it holds, texts keep to their limits,
// rows to their fields and their count, a row's text to its size however the pads measure, and
// an address made from the details carries no byte that a web address must not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/mainclient/comprows.h"
#include "casino/mainclient/userinformation.h"
#include "casino/mainclient/usertemplate.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
bool Bad(unsigned char c) { return c <= ' ' || c >= 127 || c == '"'; }

void CheckRows(CKCBL& record, const char* keyword, const SCompRowLayout& layout, int32_t padWidth) {
  const auto rows = xReadCompRows(record, keyword, layout);
  if (rows.size() > COMP_MAX_ROWS) abort();
  const TCompTextWidth width = [padWidth](const std::string& text) {
    int32_t w = 0;
    for (const char c : text) w += c == COMP_PAD ? padWidth : 6;
    return w;
  };
  for (const SCompRow& row : rows) {
    for (int32_t i = 0; i < 3; ++i)
      if (row.m_Fields[i].size() + 1 > static_cast<size_t>(i < layout.m_Fields ? layout.m_FieldSizes[i] : 1)) abort();
    if (xCompRowText(row, layout, width).size() + 1 > static_cast<size_t>(layout.m_TextSize)) abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CKCBL record;
  if (!record.Import(input.c_str(), static_cast<int32_t>(size))) return 0;
  SUserInformation info;
  xReadUserInformation(record, "VRN", info);
  for (const std::string& text : info.m_Texts)
    if (text.size() > USERINFO_TEXT_LIMIT) abort();
  if (info.m_Texts[SUserInformation::COUNTRY].size() > USERINFO_COUNTRY_LIMIT) abort();
  const std::string address = xExpandUserTemplate(
      "x?a=%FIRSTNAME%&b=%NICK%&c=%ABOUT%&d=%PIN%&e=%AGE%&f=%EXTRA%&g=%BIRTHDAY%", info, "R");
  size_t parameters = 0;
  for (const char c : address) {
    if (Bad(static_cast<unsigned char>(c))) abort();
    parameters += c == '&';
  }
  // No value adds a parameter of its own.
  if (parameters != 6) abort();
  CheckRows(record, "GetCompPoints", COMP_POINTS_ROW, 1);
  CheckRows(record, "GetCompHistory", COMP_HISTORY_ROW, 0);
  CheckRows(record, "GetCompCashBackHistory", COMP_CASHBACK_ROW, 3);
  return 0;
}
