// A cluster server for the tests of the cluster lookup: raw links with KCBL records. It prints
// "port N" once it listens and "connection K" for every connection it takes, and ends when its
// standard input closes.
//   clusterpeer answer   answers every request
//   clusterpeer silent   never answers
//   clusterpeer wrong    answers with another answer's name
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commtcp.h"

namespace {

// Links are kept for the whole run; "connection K" prints the count after the push, so the first
// link is 1.
std::vector<std::unique_ptr<CCommRemoteClient>> g_Links;
std::string g_Mode;

// Flushes after each line because stdout to a pipe is otherwise buffered, and the port and
// connection lines must appear as they happen.
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Runs once per accepted connection. When SetConnectFromServer fails, the new link is freed on
// return and never counted.
int32_t Adopt(CCommBaseServer* server, void*, int32_t) {
  auto link = std::make_unique<CCommRemoteClient>();
  link->SetPacketTypes(1, 1);
  link->Startup();
  if (!link->SetConnectFromServer(static_cast<CCommRemoteServer*>(server))) return 0;
  g_Links.push_back(std::move(link));
  Say("connection " + std::to_string(g_Links.size()));
  return 1;
}

// Requests that fail to import, lack a "clustercommand" item with two strings, or name another
// command get no reply. For getserver, the reply names "host-of-" plus the service, with port
// 4711, and crypt "off" only for service "plain". In wrong mode that reply carries the executefile
// answer name instead. For executefile, the reply is the summed length of strings 1 to 3: "ab",
// "c" and "" give "3".
void Answer(CCommRemoteClient& link, const char* request, uint32_t size) {
  CKCBL in, out;
  if (!in.Import(request, static_cast<int32_t>(size)) || !in.MainChunk() || !in.FirstItem() ||
      !in.FindItem("clustercommand") || in.GetNumStrings() < 2)
    return;
  const std::string command = in.GetString(0);
  const bool wrong = g_Mode == "wrong";
  if (command == "clustercommand_getserver") {
    const std::string service = in.GetString(1);
    out.NewItem("clustercommandreply", KSTRING, wrong ? "clustercommand_executefile_answer" : "clustercommand_getserver_answer",
                KSTRING, ("host-of-" + service).c_str(), KEND);
    out.NewItem("servicevariable", KSTRING, "port", KSTRING, "4711", KEND);
    out.NewItem("servicevariable", KSTRING, "crypt", KSTRING, service == "plain" ? "off" : "ON", KEND);
    out.NewItem("servicevariable", KSTRING, "service", KSTRING, service.c_str(), KEND);
  } else if (command == "clustercommand_executefile" && in.GetNumStrings() >= 4) {
    const size_t total = std::strlen(in.GetString(1)) + std::strlen(in.GetString(2)) + std::strlen(in.GetString(3));
    out.NewItem("clustercommandreply", KSTRING, "clustercommand_executefile_answer", KSTRING,
                std::to_string(total).c_str(), KEND);
  } else {
    return;
  }
  // Export writes into a buffer one byte longer than its size, and length plus one bytes are sent.
  // The extra byte starts as zero from the string's fill.
  int32_t length = 0;
  out.ExportSize(&length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  out.Export(text.data(), length + 1, &length, 0);
  link.SendRawData(text.data(), static_cast<uint32_t>(length) + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // The process is killed when its parent dies.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  g_Mode = argc > 1 ? argv[1] : "answer";
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  if (!xCommStartup(glb, sglb)) return 1;
  {
    CCommRemoteServer server;
    // Port 0 lets the system pick the port, which GetPortA reports after StartListen.
    server.SetPortA(0);
    server.SetBindAddress(COMM_LOCAL_ADDRESS);
    server.SetCallbackFunction(Adopt, nullptr, 0);
    if (!server.Startup() || !server.StartListen() || !server.NonBlockedStartListenHandler()) {
      Say("failed");
      return 1;
    }
    Say("port " + std::to_string(server.GetPortA()));
    // Each pass waits up to 1 ms on stdin. End of input ends the loop, and any text read is
    // discarded. It then services the server and every connected link, freeing each received
    // packet after any answer.
    for (;;) {
      pollfd p{0, POLLIN, 0};
      if (poll(&p, 1, 1) > 0) {
        char buffer[256];
        if (read(0, buffer, sizeof buffer) <= 0) break;
      }
      server.NonBlockedHandler();
      for (auto& link : g_Links) {
        if (!link->IsConnected()) continue;
        link->NonBlockedHandler();
        void* data = nullptr;
        uint32_t size = 0;
        while (link->RecvRawData(data, size)) {
          if (g_Mode != "silent") Answer(*link, static_cast<const char*>(data), size);
          xFree(data);
        }
      }
    }
    // Links go before the server leaves scope and before the library closes down.
    g_Links.clear();
  }
  xCommClosedown();
  // Frees the timer entries left in the globals.
  xDeleteTimerEntries(glb->m_pActiveTimers, glb->m_pPendingTimers);
  return 0;
}
