// The local user process answering "Login", "BalanceInfo" and "GetPlayerInfo" through the
// in-process nodes (request built and sent on the client's info node, one tick of the process,
// the answer read back), against the same reads as prepared statements through the sqlite3 C API
// on a copy of the same file with the same journal, sync and lock settings, in the same run.
//
// A login moves the process on for good, so each "Login" iteration gets a fresh process whose
// making (the database opened) is outside the timing; the direct side opens a fresh handle
// alike and prepares its two statements inside the timing, as the library prepares its own on
// first use. Each case runs 5 repetitions; the ratio table compares their medians. The
// machine's load (/proc/loadavg) is printed before and after.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "ratioreporter.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "stova/stova.h"

namespace {
constexpr uint32_t kNode = 1111;
std::string g_Folder;
std::string DirectFile() { return g_Folder + "/direct.stova"; }

// Our side: a process on c2user.stova and the client's node beside it.
struct SOurs {
  std::unique_ptr<CUserProcessNode> process;
  std::unique_ptr<CCommNode> client;
  void Start() {
    client.reset();
    if (process) process->Exit();
    process = std::make_unique<CUserProcessNode>();
    if (!process->Init(111111, kNode)) std::abort();
    client.reset(MakeClientInfoNode(kNode, 0));
    if (!client) std::abort();
  }
  template <class F>
  void Ask(F build) {
    if (!client->SendInit()) std::abort();
    build(*client);
    client->SendKCBLPacket();
    process->Ticker();
    if (!client->RecvKCBLPacket()) std::abort();
    benchmark::DoNotOptimize(client->m_RecvKCBL.FindItem("Success"));
    client->RecvKCBLFree();
  }
  void Login() {
    Ask([](CKCBL& r) { r.NewItem("Login", KSTRING, "vorrin", KSTRING, "pw", KSTRING, "", KSTRING, "EUR", KSTRING, "EN", KEND); });
  }
};

// The direct side: one handle, the statements prepared once.
struct SDirect {
  sqlite3* db = nullptr;
  sqlite3_stmt *login = nullptr, *read = nullptr, *cash = nullptr, *nick = nullptr;
  SDirect() {
    Open();
    PrepareLogin();
    Prepare("SELECT cash FROM users WHERE id = ?1", cash);
    Prepare("SELECT id FROM users WHERE nickname = ?1 AND nickname <> ''", nick);
  }
  void Open() {
    if (sqlite3_open_v2(DirectFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF;", nullptr,
                 nullptr, nullptr);
  }
  void Close() {
    for (sqlite3_stmt** s : {&login, &read, &cash, &nick}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
  }
  void PrepareLogin() {
    Prepare("SELECT id, password FROM users WHERE name = ?1", login);
    Prepare("SELECT name, password, first_name, middle_name, last_name, address1, address2, address3, address4, "
            "postal_code, city, state, country, contact1, contact2, nickname, birth_date, free_text, gender, "
            "age_shown, icon_index, yes_no, icon_value, icon_flags, reserved_table, cash FROM users WHERE id = ?1",
            read);
  }
  void Prepare(const char* sql, sqlite3_stmt*& s) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) std::abort();
  }
  static void Text(sqlite3_stmt* s, int column, char* field, size_t width) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    std::snprintf(field, width, "%s", text ? text : "");
  }
  int64_t IdOf(sqlite3_stmt* s, const char* key) {
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    int64_t id = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return id;
  }
  void ReadUser(int64_t id, c2stovaUser& u) {
    sqlite3_bind_int64(read, 1, id);
    if (sqlite3_step(read) != SQLITE_ROW) std::abort();
    char* texts[] = {u.m_UserName, u.m_Password, u.m_FirstName, u.m_MiddleName, u.m_LastName, u.m_Address1,
                     u.m_Address2, u.m_Address3, u.m_Address4, u.m_PostalCode, u.m_City, u.m_State, u.m_Country,
                     u.m_Contact1, u.m_Contact2, u.m_Nickname, u.m_BirthDate, u.m_FreeText};
    const size_t widths[] = {sizeof u.m_UserName, sizeof u.m_Password, sizeof u.m_FirstName, sizeof u.m_MiddleName,
                             sizeof u.m_LastName, sizeof u.m_Address1, sizeof u.m_Address2, sizeof u.m_Address3,
                             sizeof u.m_Address4, sizeof u.m_PostalCode, sizeof u.m_City, sizeof u.m_State,
                             sizeof u.m_Country, sizeof u.m_Contact1, sizeof u.m_Contact2, sizeof u.m_Nickname,
                             sizeof u.m_BirthDate, sizeof u.m_FreeText};
    for (int n = 0; n < 18; ++n) Text(read, n, texts[n], widths[n]);
    int32_t* numbers[] = {&u.m_Gender, &u.m_AgeShown, &u.m_IconIndex, &u.m_YesNo, &u.m_IconValue, &u.m_IconFlags};
    for (int n = 0; n < 6; ++n) *numbers[n] = sqlite3_column_int(read, 18 + n);
    u.m_ReservedTableId = static_cast<uint32_t>(sqlite3_column_int64(read, 24));
    TStovaMoney::Translate(reinterpret_cast<const char*>(sqlite3_column_text(read, 25)), u.m_Cash);
    sqlite3_reset(read);
  }
  void Login() {
    sqlite3_bind_text(login, 1, "vorrin", -1, SQLITE_STATIC);
    if (sqlite3_step(login) != SQLITE_ROW) std::abort();
    const int64_t id = sqlite3_column_int64(login, 0);
    const bool match = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(login, 1)), "pw") == 0;
    sqlite3_reset(login);
    c2stovaUser u;
    if (match) ReadUser(id, u);
    benchmark::DoNotOptimize(u);
  }
  void Balance() {
    sqlite3_bind_int64(cash, 1, 1);
    if (sqlite3_step(cash) != SQLITE_ROW) std::abort();
    TStovaMoney amount;
    TStovaMoney::Translate(reinterpret_cast<const char*>(sqlite3_column_text(cash, 0)), amount);
    sqlite3_reset(cash);
    benchmark::DoNotOptimize(amount);
  }
  void PlayerInfo() {
    c2stovaUser u;
    const int64_t id = IdOf(nick, "Otto");
    if (id) ReadUser(id, u);
    benchmark::DoNotOptimize(u);
  }
};

SOurs& Ours() {
  static SOurs ours;
  return ours;
}
SDirect& Direct() {
  static SDirect direct;
  return direct;
}

void AddMember(CStovaConn& db, const char* name, const char* nickname) {
  c2stovaUser u;
  std::snprintf(u.m_UserName, sizeof u.m_UserName, "%s", name);
  std::snprintf(u.m_Password, sizeof u.m_Password, "pw");
  std::snprintf(u.m_Nickname, sizeof u.m_Nickname, "%s", nickname);
  std::snprintf(u.m_Country, sizeof u.m_Country, "SE");
  u.m_Cash = TStovaMoney(5000);
  uint32_t id = 0;
  int32_t ok = 0;
  if (!db.CreateUser(&u, id, "", "", "", "", "", "EN", "", ok) || !ok) std::abort();
}

// The library's database with the player and another member, and a copy for the direct side.
void MakeFiles() {
  const char* tmp = std::getenv("TMPDIR");
  g_Folder = std::string(tmp ? tmp : "/tmp") + "/localuser-bench-XXXXXX";
  if (!mkdtemp(g_Folder.data())) std::abort();
  std::filesystem::current_path(g_Folder);
  CStovaConn db;
  if (!db.Init()) std::abort();
  AddMember(db, "vorrin", "Vorrin");
  AddMember(db, "other", "Otto");
  db.Exit();
  std::filesystem::copy_file(g_Folder + "/c2user.stova", DirectFile());
}

void LoginOurs(benchmark::State& state) {
  SOurs& o = Ours();
  for (auto _ : state) {
    state.PauseTiming();
    o.Start();
    state.ResumeTiming();
    o.Login();
  }
}
void LoginDirect(benchmark::State& state) {
  SDirect d;
  for (auto _ : state) {
    state.PauseTiming();
    d.Close();
    d.Open();
    state.ResumeTiming();
    d.PrepareLogin();
    d.Login();
  }
  d.Close();
}

// A logged-in process for the requests after the login (the login case leaves one behind).
SOurs& LoggedIn() {
  SOurs& o = Ours();
  if (!o.process || o.process->GetMode() != USERPROC_LOGGEDIN) {
    o.Start();
    o.Login();
  }
  return o;
}

void BalanceInfoOurs(benchmark::State& state) {
  SOurs& o = LoggedIn();
  for (auto _ : state) o.Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
}
void BalanceInfoDirect(benchmark::State& state) {
  SDirect& d = Direct();
  for (auto _ : state) d.Balance();
}

void GetPlayerInfoOurs(benchmark::State& state) {
  SOurs& o = LoggedIn();
  for (auto _ : state) o.Ask([](CKCBL& r) { r.NewItem("GetPlayerInfo", KSTRING, "Otto", KEND); });
}
void GetPlayerInfoDirect(benchmark::State& state) {
  SDirect& d = Direct();
  for (auto _ : state) d.PlayerInfo();
}

void Register() {
  struct SCase {
    const char* name;
    void (*ours)(benchmark::State&);
    void (*direct)(benchmark::State&);
  };
  const SCase cases[] = {
      {"Login", LoginOurs, LoginDirect},
      {"BalanceInfo", BalanceInfoOurs, BalanceInfoDirect},
      {"GetPlayerInfo", GetPlayerInfoOurs, GetPlayerInfoDirect},
  };
  for (const SCase& c : cases) {
    const std::string name = c.name;
    auto* ours = benchmark::RegisterBenchmark((name + "/ostrel_localuser").c_str(), c.ours);
    auto* direct = benchmark::RegisterBenchmark((name + "/sqlite3").c_str(), c.direct);
    for (auto* b : {ours, direct}) b->Unit(benchmark::kMicrosecond)->UseRealTime();
  }
}
}  // namespace

int main(int argc, char** argv) {
  glb = new SGlobals(0);
  sglb = new SSysGlobals;
  if (!xCommStartup(glb, sglb)) std::abort();
  MakeFiles();
  Register();
  CRatioReporter reporter("sqlite3", "<= 3");
  const int result = xRunRatioBenchmarks(argc, argv, reporter);
  Ours().client.reset();
  Ours().process.reset();
  xCommClosedown();
  std::filesystem::current_path("/");
  std::error_code ec;
  std::filesystem::remove_all(g_Folder, ec);
  return result;
}
