// The proxy text the launcher or the connection check hands the client.
#include "casino/mainclient/mainclient.h"

void ParseProxySettings(const char* text, TProxySetting (&settings)[PROXY_KINDS]) {
  for (int32_t kind = 0; kind < PROXY_KINDS; ++kind) ReadProxySetting(text, PROXY_ENTRY_NAMES[kind], settings[kind]);
}

void CMainClient::ParseProxyString(const char* text) { ParseProxySettings(text, m_Proxy); }

void CMainClient::KeepProxyText(const char* proxyText) {
  if (!proxyText) return;
  ParseProxyString(proxyText);
  m_ProxyText = proxyText;
}
