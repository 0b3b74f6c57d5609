// The requests the client sends to the casino's integration as XML inside an "XML" item.
#include "casino/mainclient/mainclient.h"
#include "casino/xml/xmldocument.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrelcomm/commnode.h"

int32_t CMainClient::SendIntegrationRequest(const char* requestPath) {
  CXmlDocument document;
  if (!m_pInfoNode || !document.SetValue(requestPath, "")) return 0;
  CString text;
  document.ToText(text);
  if (!m_pInfoNode->SendInit()) return 0;
  if (!m_pInfoNode->NewItem("XML", KSTRING, static_cast<const char*>(text), KEND)) {
    m_pInfoNode->SendKCBLPacket();
    return 0;
  }
  return m_pInfoNode->SendKCBLPacket();
}
