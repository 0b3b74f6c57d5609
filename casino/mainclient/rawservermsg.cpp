/*
 * Sorts the user-process link's raw texts and fills the shared TServerMsg record from them.
 * ClassifyRawText names the kind of text, and the two Store functions parse it. Every reader goes
 * through TextOf, so parsing never passes the packet's end or its first NUL. StoreServerMessage
 * splits 0x01-separated fields with NextField, reads the id with ReadNumber and cuts each text
 * with CopyCut. Both Store functions end in MarkNew.
 */
#include "casino/mainclient/rawservermsg.h"

#include <cstring>
#include <string_view>

#include "common/tables/servermsg.h"

namespace {
constexpr char kSeparator = '\x01';
constexpr std::string_view kPing("Ping", 5);
constexpr std::string_view kMessage = "Msg";
constexpr std::string_view kWaitlist = "Waitlist";
// "Msg" and the byte after it come before the id.
constexpr size_t kMessageFieldsAt = 4;
constexpr const char* kRawMessageTitle = "Could not extract server message title";
constexpr const char* kDefaultMessage = "Could not extract server message message";
constexpr const char* kDefaultAction = "FNONE:";
// More digits than any 32-bit number needs: the rest cannot make it fit.
constexpr size_t kMaxDigits = 10;

// A null payload gives an empty view. memchr is bounded by size, so a text without a NUL uses
// every byte.
std::string_view TextOf(const uint8_t* payload, uint32_t size) {
  if (!payload) return {};
  const char* text = reinterpret_cast<const char*>(payload);
  const void* nul = std::memchr(text, 0, size);
  return {text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size};
}

template <size_t N>
void CopyCut(char (&field)[N], std::string_view text) {
  // Cuts to N - 1 bytes so the terminator always fits: with N = 8, "Waitlist" becomes "Waitlis".
  const size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The leading decimal digits, as atol reads them; false for none or a number beyond limit.
bool ReadNumber(std::string_view text, uint64_t limit, uint64_t& value) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Leading zeros count as digits, so "00000000001" fails. Ten digits at most keep the sum below
  // 10^10, so it fits in uint64_t.
  if (digits == 0 || digits > kMaxDigits) return false;
  uint64_t result = 0;
  for (size_t i = 0; i < digits; ++i) result = result * 10 + static_cast<uint64_t>(text[i] - '0');
  // For example, "4294967296" has ten digits but exceeds UINT32_MAX, so value is left untouched.
  if (result > limit) return false;
  value = result;
  return true;
}

// The next field up to its separator; false, leaving rest as it was, when the separator is missing.
bool NextField(std::string_view& rest, std::string_view& field) {
  // Two separators in a row give an empty field, which still counts as found.
  const size_t end = rest.find(kSeparator);
  if (end == std::string_view::npos) return false;
  field = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return true;
}

void MarkNew(TServerMsg& msg) {
  // The new state lets LobbyTick show the record, and ServerMessageAccepted refuses the next
  // message until then.
  msg.m_New = SERVERMSG_NEW;
  msg.m_State = SERVERMSG_NEW;
}

}  // namespace

ERawLobbyText ClassifyRawText(const uint8_t* payload, uint32_t size) {
  if (!payload) return RAWTEXT_OTHER;
  const std::string_view bytes(reinterpret_cast<const char*>(payload), size);
  // Ping is matched on the raw bytes, so anything after its NUL makes it other. The prefixes below
  // are matched only on the text before the first NUL.
  if (bytes == kPing) return RAWTEXT_PING;
  const std::string_view text = TextOf(payload, size);
  if (text.starts_with(kMessage)) return RAWTEXT_MESSAGE;
  if (text.starts_with(kWaitlist)) return RAWTEXT_WAITLIST;
  return RAWTEXT_OTHER;
}

bool ServerMessageAccepted(const TServerMsg& msg) {
  return msg.m_State != SERVERMSG_NEW && msg.m_State != SERVERMSG_SHOWN;
}

void StoreServerMessage(const uint8_t* payload, uint32_t size, TServerMsg& msg) {
  const std::string_view text = TextOf(payload, size);
  // A text of just "Msg" and one byte leaves rest empty, so every field takes its default.
  std::string_view rest = text.size() > kMessageFieldsAt ? text.substr(kMessageFieldsAt) : std::string_view{};
  std::string_view id, title, message, action;
  const bool hasId = NextField(rest, id);
  const bool hasTitle = hasId && NextField(rest, title);
  const bool hasMessage = hasTitle && NextField(rest, message);
  const bool hasAction = hasMessage && NextField(rest, action);
  uint64_t number = 0;
  // Only the leading digits are read: an id of "12x" stores 12.
  if (hasId && ReadNumber(id, UINT32_MAX, number)) msg.m_MessageId = static_cast<uint32_t>(number);
  CopyCut(msg.m_Title, hasTitle ? title : kRawMessageTitle);
  CopyCut(msg.m_Message, hasMessage ? message : kDefaultMessage);
  CopyCut(msg.m_Action, hasAction ? action : kDefaultAction);
  // The byte after the action is the icon plus one; without it the first icon.
  msg.m_Icon = hasAction && !rest.empty() ? static_cast<uint8_t>(static_cast<uint8_t>(rest[0]) - 1) : 0;
  MarkNew(msg);
}

int32_t StoreWaitlistOffer(const uint8_t* payload, uint32_t size, const char* title, const char* text,
                           TServerMsg& msg) {
  const std::string_view all = TextOf(payload, size);
  uint64_t table = 0;
  // The digits must follow "Waitlist" directly: "Waitlist12003" gives table 12003. "Waitlist"
  // alone or "Waitlist 5" returns 0.
  if (all.size() <= kWaitlist.size() || !ReadNumber(all.substr(kWaitlist.size()), INT32_MAX, table) || table == 0)
    return 0;
  msg.m_Kind = SERVERMSG_KIND_WAITLIST;
  msg.m_Icon = SERVERMSG_ICON_WAITLIST;
  CopyCut(msg.m_Title, title ? title : "");
  CopyCut(msg.m_Message, text ? text : "");
  CopyCut(msg.m_Action, SERVERMSG_ACTION_WAITLIST);
  msg.m_WaitlistTable = static_cast<uint32_t>(table);
  MarkNew(msg);
  return 1;
}
