/*
 * Init stores the lobby's pointers and registers StatusChanged with the owner under this holder's
 * address. LoadGames then fills m_Records, and the subclass's BuildMenu makes the controls.
 * LoadGames takes each game's status from the module status file and its values from the matching
 * "Game" chunk of a private games.xrs copy, which it releases after the walk. When the owner
 * reports a change, ReloadStatuses reads the file again and calls the subclass's UpdateGame for
 * each game whose status differs.
 */
#include "casino/lobby/gamelistholder.h"

#include <cstring>
#include <new>
#include <string>

#include "casino/mainclient/mainclient.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
constexpr char kGameChunk[] = "Game";
// Chunk names are compared on at most this many characters.
constexpr size_t kChunkNameLength = 50;
}  // namespace

GameListHolder::GameListHolder() = default;

GameListHolder::~GameListHolder() {
  // Unregistering first means the owner holds no address of a destroyed holder; the games script
  // copy is then released.
  if (m_pOwner) m_pOwner->SetModStatusCallback(nullptr, 0);
  FindGameChunk(nullptr, 1);
}

int32_t GameListHolder::Init(CResData* res, CDialog* lobby, int32_t flag, CMainClient* owner) {
  if (!res || !lobby || !owner) return 0;
  m_pRes = res;
  m_pLobby = lobby;
  m_Flag = flag;
  m_pOwner = owner;
  owner->SetModStatusCallback(&GameListHolder::StatusChanged, reinterpret_cast<intptr_t>(this));
  // BuildMenu runs only after LoadGames succeeded.
  return LoadGames() && BuildMenu();
}

int32_t GameListHolder::LoadGames() {
  FreeGames();
  CGames* games = m_pOwner ? m_pOwner->GetGames() : nullptr;
  if (!games) return 0;
  CKCBLModStatus status;
  status.LoadFile();
  for (CNode* n = games->HeadNode(); n; n = n->m_pNext) {
    auto* entry = static_cast<GamestxtCFVModule*>(n->m_pData);
    // An entry without a module name gets no record, since neither a status nor a chunk could be
    // matched to it.
    if (!entry || !entry->GetModName()) continue;
    auto record = std::unique_ptr<SGameRecord>(new (std::nothrow) SGameRecord);
    if (!record) return 0;
    record->m_pEntry = entry;
    record->m_GameId = entry->GetGameid();
    record->m_Status = status.GetFlagForThisModule(entry->GetModName());
    // A game without a chunk still keeps its record, with only its entry, id and status.
    if (FindGameChunk(entry->GetModName()))
      ReadGameChunk(*m_pGames, *record);
    else
      xprintf("GameListHolder::LoadGames: no Game chunk for \"%s\"", entry->GetModName());
    m_Records.push_back(std::move(record));
  }
  // The copy is released after the walk, so the next lookup loads games.xrs again.
  FindGameChunk(nullptr, 1);
  return 1;
}

void GameListHolder::FreeGames() { m_Records.clear(); }

int32_t GameListHolder::FindGameChunk(const char* name, int32_t release) {
  if (release) {
    if (m_pGames) m_pGames->Free();
    m_pGames.reset();
    return 0;
  }
  if (!name) return 0;
  if (!m_pGames) {
    m_pGames.reset(new (std::nothrow) CResData);
    // A copy that fails to load is dropped, so the next call tries the load again.
    if (!m_pGames || !m_pGames->Load(GAMES_FILE)) {
      xprintf("GameListHolder::FindGameChunk: %s does not load", GAMES_FILE);
      m_pGames.reset();
      return 0;
    }
  }
  CResData& r = *m_pGames;
  r.MainChunk();
  for (int32_t more = r.FirstItem(); more; more = r.NextItem(0)) {
    if (r.ItemType() != 2 || !r.GetString(0) || xStricmp(r.GetString(0), kGameChunk) != 0) continue;
    // The position is pushed before entering the chunk, so a chunk with another name can be left
    // and the walk goes on with the next item.
    r.PushChunk();
    r.EnterChunk();
    r.FirstItem();
    const char* chunkName = r.FindItem("name") ? r.GetString(0) : nullptr;
    const bool found =
        chunkName && xStricmp(std::string(chunkName, strnlen(chunkName, kChunkNameLength)).c_str(), name) == 0;
    r.PopChunk();
    if (found) {
      // On a match the chunk is entered again and left at its first item, where ReadGameChunk
      // starts reading.
      r.EnterChunk();
      r.FirstItem();
      return 1;
    }
  }
  return 0;
}

void GameListHolder::StatusChanged(intptr_t holder) {
  // The owner passes back the integer that Init registered, and 0 is ignored.
  if (holder) reinterpret_cast<GameListHolder*>(holder)->ReloadStatuses();
}

void GameListHolder::ReloadStatuses() {
  // The writers replace the file whole under their shared lock: a read sees one whole file.
  CKCBLModStatus status;
  // If the file does not load, every record keeps its status.
  if (!status.LoadFile()) return;
  for (const auto& record : m_Records) {
    if (!record->m_pEntry) continue;
    const int32_t now = status.GetFlagForThisModule(record->m_pEntry->GetModName());
    // UpdateGame is called only for games whose status changed.
    if (now == record->m_Status) continue;
    record->m_Status = now;
    UpdateGame(record->m_GameId);
  }
}

void GameListHolder::ClearPick() { Pick(0, -1, 0, 0); }

void GameListHolder::Pick(int32_t base, int32_t tableType, int32_t start, int32_t create) {
  m_GameBase = base;
  m_TableType = tableType;
  m_StartFlag = start;
  m_CreateFlag = create;
}

SGameRecord* GameListHolder::FindRecord(int32_t gameId) const {
  for (const auto& record : m_Records)
    if (record->m_GameId == gameId) return record.get();
  return nullptr;
}
