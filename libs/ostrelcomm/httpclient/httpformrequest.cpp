/*
 * Sends a form of name=value pairs over one blocking connection and reads the pairs of the answer
 * back into the same list. Connect takes the host and port out of the url, starts the socket layer
 * the first time it is needed, and sets or clears TLS before it connects. SendRequest then writes
 * the caller's text with the encoded pairs appended, WaitAnswer collects the reply until the
 * server closes, and ParseData splits the body after the blank line into decoded pairs. The
 * answer's pairs are appended after the ones that were sent, so GetValue finds a sent name before
 * the same name in the answer.
 */
#include "ostrelcomm/httpclient/httpformrequest.h"

#include <cstdio>
#include <cstring>

#include "ostrel/base/xstring.h"
#include "ostrelcomm/tls.h"

namespace {

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters and digits stay (and the separators, when kept), a blank becomes "+", any other byte "%"
// and two lowercase hex digits.
std::string Encode(const std::string& text, bool keepSeparators) {
  // Indexed by the high and then the low half of the byte, so "/" (0x2f) becomes "%2f".
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Only a lower bound: each escaped byte grows the output by two more.
  out.reserve(text.size());
  for (const char c : text) {
    if (IsAsciiAlnum(c) || (keepSeparators && (c == '=' || c == '&'))) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      // The cast to uint8_t keeps a byte above 127, which may be negative as a char, inside the
      // table: 0xE9 gives "%e9".
      const auto b = static_cast<uint8_t>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace

// The answer buffer always holds a terminated string, so GetAnswer is usable before any request.
CHTTPRequest::CHTTPRequest() : m_Answer(new char[HTTP_FORM_ANSWER_SIZE]) { m_Answer[0] = 0; }

CHTTPRequest::~CHTTPRequest() {
  Disconnect();
  // The socket layer is closed down only when Connect started it; Connect checks the same flag so
  // that it starts the layer just once.
  if (m_Crypt.m_Started) xClosedownSockets(m_SocketCount, &m_Crypt);
  delete[] m_Answer;
}

int32_t CHTTPRequest::Connect(const char* url, int32_t encrypted) {
  // Any earlier connection is dropped first, so even a call with a null url leaves the object
  // disconnected.
  Disconnect();
  if (!url) return 0;
  // The length up to the first "/" or "\", or the whole text: "host:8080/form" gives "host:8080",
  // and then port 8080.
  const size_t hostLength = std::strcspn(url, "/\\");
  m_Host.assign(url, hostLength);
  uint32_t port = encrypted ? 443 : 80;
  std::string host = m_Host;
  // sscanf stops at the first non-digit, so "h:80x" still gives port 80, while 0 or anything above
  // 65535 is refused; m_Host keeps the port text.
  if (const size_t colon = host.find(':'); colon != std::string::npos) {
    unsigned given = 0;
    if (std::sscanf(host.c_str() + colon + 1, "%u", &given) != 1 || given == 0 || given > 65535) return 0;
    port = given;
    host.resize(colon);
  }
  // A url that starts with "/" or ":" leaves no host name.
  if (host.empty()) return 0;
  if (!m_Crypt.m_Started && !xStartupSockets(m_SocketCount, 1, &m_Crypt)) return 0;
  // The TLS of the links; a plain request after an encrypted one goes out plain.
  if (encrypted) {
    if (!xSetClientEncryption(&m_Crypt)) return 0;
  } else {
    xClearEncryption(&m_Crypt);
  }
  if (!xConnectSocket(host.c_str(), port, nullptr, 0, m_Socket, nullptr, &m_Crypt)) return 0;
  // A wait that fails or ends unconnected disconnects, so no half-open socket is left behind.
  if (!xBlockedConnectHandler(host.c_str(), port, nullptr, 0, m_Socket, m_Connected, HTTP_FORM_CONNECT_MS, &m_Crypt) ||
      !m_Connected) {
    Disconnect();
    return 0;
  }
  return 1;
}

void CHTTPRequest::Disconnect() {
  if (m_Socket >= 0) {
    if (m_Crypt.m_Started) xDisconnectSocket(m_Socket, m_Connected, &m_Crypt);
    else xCloseSocket(m_Socket);
  }
  // Reset even when no socket was open, so IsConnected reads 0 after any Disconnect.
  m_Socket = -1;
  m_Connected = 0;
}

int32_t CHTTPRequest::SetValue(const char* name, const char* value) {
  if (!name || !value) return 0;
  // Duplicates are kept: a name set twice is sent twice.
  m_Pairs.push_back(SPair{name, value});
  return 1;
}

const char* CHTTPRequest::GetValue(const char* name) const {
  if (!name) return nullptr;
  for (const SPair& pair : m_Pairs)
    if (pair.m_Name == name) return pair.m_Value.c_str();
  return nullptr;
}

int32_t CHTTPRequest::DeleteValue(const char* name) {
  if (!name) return 0;
  // Only the first pair with that name goes; 1 when one was found.
  for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it) {
    if (it->m_Name == name) {
      m_Pairs.erase(it);
      return 1;
    }
  }
  return 0;
}

void CHTTPRequest::DeleteAllValues() { m_Pairs.clear(); }

// Each name and value is encoded on its own, so an "&" or "=" inside one cannot split the pair or
// add a field on the other side.
std::string CHTTPRequest::PairText() const {
  std::string text;
  for (const SPair& pair : m_Pairs) {
    // The "&" goes before every pair but the first. For example {"a b", "x&y"} becomes
    // "a+b=x%26y", and an empty list gives an empty string.
    if (!text.empty()) text += '&';
    text += Encode(pair.m_Name, false);
    text += '=';
    text += Encode(pair.m_Value, false);
  }
  return text;
}

// Builds the whole text, so it is exactly what SendRequest appends after the caller's text.
int32_t CHTTPRequest::CalculateRequestLength() const { return static_cast<int32_t>(PairText().size()); }

int32_t CHTTPRequest::SendRequest(const char* text) {
  if (!text || m_Socket < 0 || !m_Connected) return 0;
  // Nothing is put between the caller's text and the pairs.
  const std::string message = text + PairText();
  uint32_t sent = 0;
  uint32_t noRead = 0;
  const auto size = static_cast<uint32_t>(message.size());
  while (sent < size) {
    const uint32_t before = sent;
    // A call that fails, closes the socket or sends nothing ends with 0, so the loop cannot spin.
    if (!xBlockedHandler(m_Socket, m_Connected, nullptr, noRead, 0, message.data(), sent, size, &m_Crypt) ||
        m_Socket < 0 || sent == before)
      return 0;
  }
  return WaitAnswer() && ParseData() ? 1 : 0;
}

int32_t CHTTPRequest::WaitAnswer() {
  // Cleared first, so a failed wait leaves no earlier answer behind.
  m_AnswerSize = 0;
  m_Answer[0] = 0;
  // One byte is kept free for the terminator written at m_Answer[m_AnswerSize].
  const uint32_t limit = HTTP_FORM_ANSWER_SIZE - 1;
  uint32_t noWrite = 0;
  // Each round waits up to 1000 ms. Only rounds that bring nothing while the socket is still open
  // are counted, and the count is never reset.
  for (int32_t quiet = 0; quiet < HTTP_FORM_WAIT_ROUNDS;) {
    if (m_Socket < 0) return 1;  // the server closed: the answer is whole
    // A buffer that is full before the server closes means the answer is too large.
    if (m_AnswerSize >= limit) return 0;
    const uint32_t before = m_AnswerSize;
    const int32_t r =
        xBlockedHandler(m_Socket, m_Connected, m_Answer, m_AnswerSize, limit, nullptr, noWrite, 0, &m_Crypt, 1000);
    // Terminated after every read, so the text stays usable on every return path.
    m_Answer[m_AnswerSize] = 0;
    if (!r) return 1;  // reading failed: take what came
    if (m_AnswerSize == before && m_Socket >= 0) ++quiet;
  }
  return 0;
}

int32_t CHTTPRequest::ParseData() {
  if (!m_AnswerSize) return 0;
  const std::string answer(m_Answer, m_AnswerSize);
  // The body starts after the first blank line that ends the head.
  const size_t blank = answer.find("\r\n\r\n");
  if (blank == std::string::npos) return 0;
  size_t start = blank + 4;
  while (start < answer.size() && std::strchr(" \t\r\n", answer[start])) ++start;
  // Split first and decode each part, so an encoded "&" or "=" stays inside its value.
  while (start < answer.size()) {
    size_t end = answer.find('&', start);
    if (end == std::string::npos) end = answer.size();
    const std::string part = answer.substr(start, end - start);
    start = end + 1;
    // An empty piece from "&&" or a trailing "&" is skipped.
    if (part.empty()) continue;
    const size_t equals = part.find('=');
    // Without an "=", substr(0, npos) makes the whole piece the name, and the value is empty.
    const std::string name = UrlDecode(part.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : UrlDecode(part.substr(equals + 1));
    SetValue(name.c_str(), value.c_str());
  }
  return 1;
}

// Unlike PairText, this keeps "=" and "&", so its output still splits at them.
std::string CHTTPRequest::UrlEncode(const std::string& text) { return Encode(text, true); }

std::string CHTTPRequest::UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && xHexDigitValue(text[i + 1]) >= 0 && xHexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(xHexDigitValue(text[i + 1]) * 16 + xHexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}
