// Files a program asked its loaders for and could not use: missing, or there but not what they
// should be (a picture cut short, a script or a font that does not read, a module that does not
// load, a sound that does not play). The loaders note each by the name it was asked under; a
// caller that knows which files must be whole (the client, by a game's module list) asks after a
// piece of work which of them failed, and tells the player and fetches a repair where they are a
// game's.
#pragma once

#include <string>
#include <vector>

void xNoteUnloadableFile(const char* name);
// The names noted since the last take, each once, in the order noted; forgotten then.
std::vector<std::string> xTakeUnloadableFiles();

// Notes the file when the load it guards did not succeed: Passed(result) hands the loader's result
// through and marks success.
class CUnloadableNote {
 public:
  explicit CUnloadableNote(const char* name) : m_pName(name) {}
  ~CUnloadableNote() {
    if (!m_Passed) xNoteUnloadableFile(m_pName);
  }
  CUnloadableNote(const CUnloadableNote&) = delete;
  CUnloadableNote& operator=(const CUnloadableNote&) = delete;
  template <class T>
  T Passed(T result) {
    m_Passed = result != 0;
    return result;
  }

 private:
  const char* m_pName;
  bool m_Passed = false;
};
