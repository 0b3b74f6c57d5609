// The member pages' addresses come from the server's extra details and the state number from its
// member details. Input: the extra details, then after a zero byte the script's format. Whatever
// comes, an address handed on is a web address, no longer than the format with the id encoded,
// and a state number names a state or none.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/account/accepttermsdialog.h"
#include "casino/account/memberpage.h"
#include "casino/mainclient/webaddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(all.find('\0'), all.size());
  const std::string details = all.substr(0, split);
  const std::string fallback = split < all.size() ? all.substr(split + 1) : std::string();
  std::string address;
  const int32_t opened = xMemberPageFromDetails(details, fallback, address);
  if (opened != 0 && opened != 1) abort();
  if (opened && !xIsWebAddress(address.c_str())) abort();
  if (!opened && !address.empty()) abort();
  if (address.size() > 3 * all.size() + 3) abort();
  const int32_t state = xMemberStateNumber(details.c_str());
  if (state < 0 || state > MEMBER_STATE_COUNT) abort();
  return 0;
}
