// The fake user process as a process of its own: a TLS server on 127.0.0.1 with the certificate
// and key it is given, serving one client link at a time (see tests/support/comm/fakeuserprocess.h).
// It prints "port N" once it listens, then its events, one a line; orders come on stdin, each
// acknowledged with "ok" and its name:
//   answer KEYWORD HEX...  records (hex of their texts) that answer a record of that first keyword
//   cashier ITEM HEX...    records that answer a cashier packet holding that item
//   cashier demo [LOGIN]   the demonstration player answers "Login" and every cashier packet
//   hostile LOGIN FILE...  the files played at the cashier as server traffic, a piece a pass
//                          (tests/support/comm/fakehostile.h); "hostile done" once all went
//   name NAME              the name of the node started from now on
//   push HEX               a record from the node now
//   raw HEX                a raw packet on the link ("raw" alone: an empty one)
//   bytes HEX              bytes on the link outside the framing
//   drop never|accept|pingpong|requestnode   where the link is closed instead of going on
//   echo HEX|none          the answer to "PingPong" (its bytes as they go) or none
//   close                  close the client's link
//   protection FILE USER PENDINGDAYS MINDAY MINWEEK MINMONTH MINSESSION MAXEXCLUSION
//                          the protection service on the member's row of that database file
//   protectionend          the protection service's waiting changes take effect
//   tables ...             the table model's orders (tests/support/comm/faketables.h)
//   jackpots ...           the jackpots' orders (tests/support/comm/fakejackpots.h)
//   joins ...              the join exchange's orders (tests/support/comm/fakejoins.h)
//   poker ...              the poker table service's orders (tests/support/comm/fakepoker.h)
//   history FOLDER         "PlayerHistory" answered by the tables' history server over the
//                          database in that folder (tests/support/comm/fakeplayerhistory.h)
//   history FOLDER NAME ROUNDS   the same, with one session of ROUNDS rounds for the member NAME
//                          at a public blackjack table; "history player ID" tells his id
//   quit                   end (so does the end of stdin)
//   fakeuserprocess CERT KEY
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ostrel/containers/llist.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commlib.h"
#include "support/comm/fakeprotection.h"
#include "support/comm/fakecashier.h"
#include "support/comm/fakecashierdemo.h"
#include "support/comm/fakehostile.h"
#include "support/comm/fakejackpots.h"
#include "support/comm/fakejoins.h"
#include "support/comm/fakeplayerhistory.h"
#include "support/comm/fakepoker.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"
#include "stova/stovarecords.h"
#include "support/tables.h"

namespace {

void Say(const std::string& line) { std::cout << line << std::endl; }

std::unique_ptr<CFakeProtection> g_Protection;

bool StartProtection(CFakeUserProcess& fake, const std::vector<std::string>& args) {
  if (args.size() != 8) return false;
  g_Protection = std::make_unique<CFakeProtection>(fake, args[0], static_cast<uint32_t>(std::stoul(args[1])));
  SFakeProtectionSettings& s = g_Protection->m_Settings;
  int32_t* values[] = {&s.m_PendingDays, &s.m_MinLossPerDay, &s.m_MinLossPerWeek, &s.m_MinLossPerMonth,
                       &s.m_MinSessionTime, &s.m_MaxSelfExclusion};
  for (size_t i = 0; i < 6; ++i) *values[i] = std::stoi(args[i + 2]);
  return true;
}

// The models the fake serves, each with orders of its own.
struct SModels {
  CFakeTables m_Tables;
  CFakeCashierTable m_Cashier;
  std::unique_ptr<CFakeCashierDemo> m_pDemo;
  std::unique_ptr<CFakeHostileTraffic> m_pHostile;
  CFakeJackpots m_Jackpots;
  CFakeJoins m_Joins;
  CFakePoker m_Poker;
  std::unique_ptr<CFakePlayerHistory> m_pHistory;
};

// The history server, with one seeded session where a member is named (his id is told; 0: none).
bool StartHistory(CFakeUserProcess& fake, SModels& models, const std::vector<std::string>& args) {
  if (args.size() != 1 && args.size() != 3) return false;
  constexpr uint32_t kTable = 1020001;
  constexpr int32_t kRoundRow = 5;
  models.m_pHistory = std::make_unique<CFakePlayerHistory>(fake, args[0]);
  CFakePlayerHistory& history = *models.m_pHistory;
  if (args.size() == 1) return history.Ready();
  const uint32_t player = history.Ready() ? history.AddPlayer(args[1].c_str()) : 0;
  Say("history player " + std::to_string(player));
  return player != 0 && history.AddTable(kTable, STOVA_TABLE_PUBLIC) &&
         history.SeedSession(kTable, player, std::atoi(args[2].c_str()), kRoundRow,
                             [](int32_t round) { return "round " + std::to_string(round); });
}

void Order(CFakeUserProcess& fake, SModels& models, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  const std::string first = args.empty() ? std::string() : args[0];
  bool done = true;
  // The records (hex of their texts) behind the first argument.
  const auto records = [&args] {
    std::vector<std::string> texts;
    for (size_t i = 1; i < args.size(); ++i) texts.push_back(FromHex(args[i]));
    return texts;
  };
  if (verb == "answer" && !args.empty()) {
    fake.Answer(first, records());
  } else if (verb == "cashier" && first == "demo") {
    models.m_pDemo = std::make_unique<CFakeCashierDemo>(args.size() > 1 ? std::atoi(args[1].c_str()) : 4711);
    models.m_pDemo->Install(fake);
  } else if (verb == "hostile" && !args.empty()) {
    models.m_pHostile = std::make_unique<CFakeHostileTraffic>(std::atoi(first.c_str()));
    for (size_t i = 1; i < args.size() && done; ++i) {
      std::ifstream file(args[i], std::ios::binary);
      done = static_cast<bool>(file);
      models.m_pHostile->Add(std::string(std::istreambuf_iterator<char>(file), {}));
    }
  } else if (verb == "cashier" && !args.empty()) {
    models.m_Cashier.Answer(first, records());
    models.m_Cashier.Install(fake);
  } else if (verb == "name" && !args.empty()) {
    fake.SetNodeName(first);
  } else if (verb == "push" && !args.empty()) {
    done = fake.Push(FromHex(first));
  } else if (verb == "raw") {
    done = fake.SendRaw(FromHex(first));
  } else if (verb == "bytes" && !args.empty()) {
    done = fake.SendBytes(FromHex(first));
  } else if (verb == "drop" && !args.empty()) {
    const auto drop = first == "accept"        ? CFakeUserProcess::EDrop::OnAccept
                      : first == "pingpong"    ? CFakeUserProcess::EDrop::OnPingPong
                      : first == "requestnode" ? CFakeUserProcess::EDrop::OnRequestNode
                                               : CFakeUserProcess::EDrop::Never;
    fake.SetDrop(drop);
  } else if (verb == "echo" && !args.empty()) {
    fake.SetEcho(first == "none" ? std::string() : FromHex(first));
  } else if (verb == "tables") {
    done = models.m_Tables.Order(fake, args);
  } else if (verb == "jackpots") {
    done = models.m_Jackpots.Order(fake, args);
  } else if (verb == "joins") {
    done = models.m_Joins.Order(fake, args);
  } else if (verb == "poker") {
    done = models.m_Poker.Order(fake, args);
  } else if (verb == "history") {
    done = StartHistory(fake, models, args);
  } else if (verb == "close") {
    fake.CloseLink();
  } else if (verb == "protection") {
    done = StartProtection(fake, args);
  } else if (verb == "protectionend") {
    done = g_Protection != nullptr;
    if (done) g_Protection->EndPendingDays();
  } else {
    return Say("error unknown order " + verb);
  }
  Say(done ? "ok " + verb : "error " + verb);
}

}  // namespace

int main(int argc, char** argv) {
  // Dies with the test that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 3) {
    Say("usage");
    return 2;
  }
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  if (!xCommStartup(glb, sglb)) return 1;
  int exitCode = 0;
  {
    SModels models;
    CFakeUserProcess fake;
    fake.m_OnEvent = Say;
    struct SEndProtection {
      ~SEndProtection() { g_Protection.reset(); }
    } endProtection;
    if (!fake.Listen(argv[1], argv[2])) {
      Say("failed");
      exitCode = 1;
    } else {
      Say("port " + std::to_string(fake.Port()));
    }
    std::string pending;
    for (bool running = exitCode == 0; running;) {
      pollfd p{0, POLLIN, 0};
      if (poll(&p, 1, 1) > 0) {
        char buffer[4096];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl; running && (nl = pending.find('\n')) != std::string::npos;) {
          const std::string line = pending.substr(0, nl);
          pending.erase(0, nl + 1);
          if (line == "quit")
            running = false;
          else if (!line.empty())
            Order(fake, models, line);
        }
      }
      fake.Ticker();
      if (models.m_pHostile) models.m_pHostile->Play(fake);
      xUpdateObjTimers();
    }
  }
  xCommClosedown();
  xDeleteTimerEntries(glb->m_pActiveTimers, glb->m_pPendingTimers);
  delete glb->m_pNodeList;
  delete glb;
  delete sglb;
  return exitCode;
}
