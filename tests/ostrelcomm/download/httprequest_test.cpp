// The GET request text, request targets, and the URL coding of form requests.
#include <gtest/gtest.h>

#include <string>

#include "ostrelcomm/download/downloadclient.h"
#include "ostrelcomm/httpclient/httpformrequest.h"
#include "ostrelcomm/httpclient/httprequesttext.h"

TEST(HTTPGetRequest, TextLineByLine) {
  SHTTPGetRequest r;
  r.m_pPath = "/files/kavo.so";
  r.m_pHost = "dl.example.com";
  r.m_Port = 8080;
  std::string text;
  ASSERT_EQ(xHTTPBuildGetRequest(r, text), 1);
  EXPECT_EQ(text,
            "GET /files/kavo.so HTTP/1.1\r\nHost: dl.example.com:8080\r\nConnection: Keep-Alive\r\n\r\n");

  r.m_KeepAlive = 0;
  r.m_StartPosition = 8192;
  ASSERT_EQ(xHTTPBuildGetRequest(r, text), 1);
  EXPECT_EQ(text,
            "GET /files/kavo.so HTTP/1.1\r\nHost: dl.example.com:8080\r\nConnection: Close\r\n"
            "Range: bytes=8192-\r\n\r\n");

  // The example pair of RFC 7617.
  r.m_pLogin = "Aladdin";
  r.m_pPassword = "open sesame";
  r.m_StartPosition = 4294967295u;
  ASSERT_EQ(xHTTPBuildGetRequest(r, text), 1);
  EXPECT_EQ(text,
            "GET /files/kavo.so HTTP/1.1\r\nHost: dl.example.com:8080\r\nConnection: Close\r\n"
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nRange: bytes=4294967295-\r\n\r\n");

  r.m_pPassword = nullptr;  // a login alone sends no authorisation
  r.m_StartPosition = 0;
  ASSERT_EQ(xHTTPBuildGetRequest(r, text), 1);
  EXPECT_EQ(text.find("Authorization"), std::string::npos);
}

TEST(HTTPGetRequest, UnsafePathsAndHostsAreRefused) {
  const char* paths[] = {nullptr, "/a\r\nX-Evil: 1", "/a\nb", "/a\rb"};
  for (const char* path : paths) {
    SHTTPGetRequest r;
    r.m_pPath = path;
    r.m_pHost = "host";
    std::string text = "old";
    EXPECT_EQ(xHTTPBuildGetRequest(r, text), DOWNLOAD_ERR_PARAMETERS);
    EXPECT_EQ(text, "");
  }
  for (const char* host : {static_cast<const char*>(nullptr), "", "h\r\nX: 1"}) {
    SHTTPGetRequest r;
    r.m_pPath = "/a";
    r.m_pHost = host;
    std::string text;
    EXPECT_EQ(xHTTPBuildGetRequest(r, text), DOWNLOAD_ERR_PARAMETERS);
  }
}

TEST(HTTPGetRequest, TargetsArePercentEncoded) {
  const std::pair<const char*, const char*> cases[] = {
      {"/plain/file-1_2.~x", "/plain/file-1_2.~x"},
      {"file.bin", "/file.bin"},
      {"", "/"},
      {"/with space/and  two", "/with%20space/and%20%20two"},
      {"/q?a=1&b=2", "/q?a=1&b=2"},
      {"/frag#x", "/frag%23x"},
      {"/100%", "/100%25"},
      {"/50%off", "/50%25off"},
      {"/a b%20c.bin", "/a%20b%2520c.bin"},
      {"/name%2fwith%41escapes", "/name%252fwith%2541escapes"},
      {"/\xE9t\xE9.txt", "/%E9t%E9.txt"},
      {"/tab\there", "/tab%09here"},
      {"/\"<>\\^`{|}", "/%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"/sub-delims!$&'()*+,;=:@", "/sub-delims!$&'()*+,;=:@"},
  };
  for (const auto& [path, target] : cases) {
    std::string out;
    ASSERT_EQ(xHTTPEncodeTarget(path, out), 1) << path;
    EXPECT_EQ(out, target) << path;
  }
  std::string out;
  EXPECT_EQ(xHTTPEncodeTarget("/a\r\n", out), 0);
  EXPECT_EQ(xHTTPEncodeTarget(nullptr, out), 0);
}

TEST(HTTPForm, UrlEncodingKeepsSeparatorsAndEscapesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"name=John Smith&age=42", "name=John+Smith&age=42"},
      {"a=b=c&&", "a=b=c&&"},
      {"x=\xE9\xFF\x80", "x=%e9%ff%80"},
      {"k=~-._*", "k=%7e%2d%2e%5f%2a"},
      {"p=1+1%", "p=1%2b1%25"},
      {std::string("z=\0!", 4), "z=%00%21"},
      {"", ""},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(CHTTPRequest::UrlEncode(plain), encoded) << plain;
    EXPECT_EQ(CHTTPRequest::UrlDecode(encoded), plain) << encoded;
  }
  const std::pair<const char*, const char*> decodes[] = {
      {"a+b", "a b"}, {"%41%4a%4A", "AJJ"}, {"%zz%4", "%zz%4"}, {"100%", "100%"}, {"%%41", "%A"},
  };
  for (const auto& [encoded, plain] : decodes) EXPECT_EQ(CHTTPRequest::UrlDecode(encoded), plain) << encoded;
}

TEST(HTTPForm, PairsAreKeptInOrder) {
  CHTTPRequest request;
  EXPECT_EQ(request.SetValue(nullptr, "v"), 0);
  EXPECT_EQ(request.SetValue("n", nullptr), 0);
  EXPECT_EQ(request.SetValue("user", "bob smith"), 1);
  EXPECT_EQ(request.SetValue("pin", "12&34"), 1);
  EXPECT_EQ(request.SetValue("user", "second"), 1);
  EXPECT_STREQ(request.GetValue("user"), "bob smith");
  EXPECT_EQ(request.GetValue("none"), nullptr);
  EXPECT_EQ(request.CalculateRequestLength(),
            static_cast<int32_t>(std::string("user=bob+smith&pin=12%2634&user=second").size()));
  EXPECT_EQ(request.DeleteValue("user"), 1);
  EXPECT_STREQ(request.GetValue("user"), "second");
  EXPECT_EQ(request.DeleteValue("none"), 0);
  request.DeleteAllValues();
  EXPECT_EQ(request.GetValue("pin"), nullptr);
  EXPECT_EQ(request.CalculateRequestLength(), 0);
  EXPECT_EQ(request.ParseData(), 0);  // no answer yet
  EXPECT_EQ(request.SendRequest("POST / HTTP/1.0\r\n\r\n"), 0);  // not connected
}
