// The practice database when it cannot be opened: whether its content is damaged (which only a
// new file mends), the words that tell the player so, and setting the file aside, kept beside
// under a name of its own, so that a new one with new practice money can be made.
#pragma once

#include <string>

#include "platform/files/fileproblem.h"
#include "stova/stovarecords.h"

// True when the open failed on what the file holds (cut short, damaged pages, a value that does
// not read, another program's file); false for a file that may be fine but could not be reached
// (no permission, a disk error, a newer version's file).
bool xPracticeDatabaseDamaged(const c2stovaError& failure);

// The cause of a failed open in the words every file problem is told in: the system's own answer
// where there is one, else what the storage engine reported.
EFileProblem xPracticeDatabaseProblem(const c2stovaError& failure);

// What the player is told when the database could not be opened for another reason than damage:
// the cause and the file.
std::string xPracticeDatabaseFailureText(const c2stovaError& failure);

struct SPracticeSetAside {
  bool m_Done = false;
  // The name the file now carries (done), or the file that could not be renamed.
  std::string m_File;
  EFileProblem m_Problem = EFileProblem::None;
};

// Renames the database, and a journal beside it, to the first free name of "c2user.stova.damaged",
// "c2user.stova.damaged-2", ...; no file is ever replaced. A journal left under the old name
// would be played into the new database, so when it cannot follow, the database goes back.
SPracticeSetAside xSetPracticeDatabaseAside();

// The name the next set-aside gives the database, and the database's own full name.
std::string xPracticeDatabaseAsideName();
std::string xPracticeDatabaseFile();
