// The stand-in 3-D plug-in's record of its calls (tests/modules/trelvanestub.cpp), read through a
// handle of the test's own on the same file, so it survives the client's unload of the library.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "casino/mainclient/lobbyids.h"
#include "platform/modules/modules.h"

class CResData;

class CTrelvaneRecord {
 public:
  CTrelvaneRecord() = default;
  CTrelvaneRecord(const CTrelvaneRecord&) = delete;
  CTrelvaneRecord& operator=(const CTrelvaneRecord&) = delete;
  ~CTrelvaneRecord() {
    if (m_pHandle) dlclose(m_pHandle);
  }
  // The plug-in beside the test programs opened; what it recorded so far is forgotten. Empty, or
  // what went wrong.
  std::string Open() {
    const std::string path = PlatformProgramFolder() + "/trelvane.so";
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) return dlerror();
    m_pLog = reinterpret_cast<const char* (*)()>(dlsym(m_pHandle, "TrelvaneStubLog"));
    if (!m_pLog) return "no TrelvaneStubLog in " + path;
    m_Start = m_pLog();
    return "";
  }
  // What the plug-in was asked since Open.
  std::string Calls() const { return m_pLog ? std::string(m_pLog()).substr(m_Start.size()) : ""; }
  // Its Init as the client calls it for the lobby.
  static std::string InitCall(CResData* res) {
    char line[96];
    std::snprintf(line, sizeof line, "Init %p %d 0;", static_cast<void*>(res), IDD_LOBBY);
    return line;
  }

 private:
  void* m_pHandle = nullptr;
  const char* (*m_pLog)() = nullptr;
  std::string m_Start;
};
