// The practice database damaged between two starts, as the road tests of it make it: the first
// for-fun start makes "vorrin" with his practice money through the member form, then the committed
// tool damages c2user.stova the way a disk, a crash or another program can (with Python's own
// sqlite3 where SQL is needed), and the next start begins.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "forfunlobby.h"
#include "road/kit/roaddb.h"
#include "support/pyoracle.h"
#include "support/tempdir.h"

struct SDamage {
  const char* m_Name;
  const char* m_Damage;  // a damage of tests/tools/stova_damage.py
  const char* m_Argument;
};

inline void PrintTo(const SDamage& damage, std::ostream* out) { *out << damage.m_Name; }

inline constexpr int64_t kFirstPracticeCents = 500000;

template <class Base>
class TPracticeFileRoad : public Base {
 protected:
  // The first start: the member form, the lobby with 5,000.00, the way out; then the damage.
  void FirstStartThenDamage(const SDamage& damage) {
    ToTheForFunLobby(this->Pilot());
    LeaveTheLobby(this->Pilot());
    ASSERT_EQ(this->RunMain(), 1);
    ASSERT_EQ(CRoadDatabase(Database()).Cash("vorrin"), kFirstPracticeCents);
    ASSERT_EQ(RunPythonTool("stova_damage.py", Database() + "\n" + damage.m_Damage + "\n" + damage.m_Argument),
              std::vector<std::string>{"damaged"});
    m_Damaged = ReadWholeFile(Database());
    this->NextStart();
  }
  std::string Database() const { return this->m_Folder.File("c2user.stova"); }

  std::string m_Damaged;
};
