/*
 * Checks the stored text's shape, then passes a zero-terminated copy to TStovaMoney::Translate and
 * accepts only its result 1.
 */
#include "stova/moneytext.h"

#include <cstring>
#include <string>

bool StovaMoneyFromText(std::string_view text, TStovaMoney& value) {
  if (text.empty() || text.size() > 48 || text.find('\0') != std::string_view::npos) return false;
  const std::string zeroEnded(text);
  return TStovaMoney::Translate(zeroEnded.c_str(), value) == 1;
}
