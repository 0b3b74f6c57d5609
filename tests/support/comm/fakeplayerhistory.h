// The fake user process's "PlayerHistory" answer: the history server of the tables, over a
// database file of its own, answering on the fake's info node (in process and over its link).
// Tests seed the file through the tables' history logger, so the rows lie as a table writes them.
// With "never answer" it stands for the local user process of play for fun, which answers no
// "PlayerHistory".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFakeUserProcess;
class CServerTableDatabase;

class CFakePlayerHistory {
 public:
  // Opens the database in folder (made when missing) and answers the fake's "PlayerHistory".
  CFakePlayerHistory(CFakeUserProcess& fake, const std::string& folder);
  ~CFakePlayerHistory();
  CFakePlayerHistory(const CFakePlayerHistory&) = delete;
  CFakePlayerHistory& operator=(const CFakePlayerHistory&) = delete;

  bool Ready() const;
  CServerTableDatabase& Database();

  // A member of that name; his id (0 on failure).
  uint32_t AddPlayer(const char* name);
  // A table of the type (STOVA_TABLE_*).
  bool AddTable(uint32_t tableId, int32_t tableType);
  // One session of the player at the table through the logger: entering, then for each round a
  // round start and the game's row of kind with roundText(round), then leaving. All in one
  // transaction. The player sits at seat of a table of one seat; any other seat is outside it,
  // and the logger then writes the rows without their "SEAT=" prefix.
  bool SeedSession(uint32_t tableId, uint32_t playerId, int32_t rounds, int32_t kind,
                   const std::function<std::string(int32_t round)>& roundText, int32_t seat = 0);

  void SetNeverAnswer(bool never) { m_NeverAnswer = never; }
  // Requests answered (a reply sent) and requests taken.
  int32_t Answered() const { return m_Answered; }
  int32_t Asked() const { return m_Asked; }

 private:
  CFakeUserProcess& m_Fake;
  std::unique_ptr<CServerTableDatabase> m_pDb;
  bool m_Open = false;
  bool m_NeverAnswer = false;
  int32_t m_Answered = 0;
  int32_t m_Asked = 0;
};
