// The optional 3-D library "trelvane.dll" that the client loads into the lobby when LOADTRELVANE
// of the main resources is on. It keeps the module contract and exports
//   int32_t Init(CResData* mainResources, int32_t lobbyValue, int32_t reserved)
//   int32_t Handler()      (once a pass of the idle lobby)
//   int32_t Exit()         (before a game or the end, and when it is unloaded)
// "Init" is required, the two others are called when exported. Exit is called once per Init: a
// library ended before a game, or at the user quit, is not ended again when it is unloaded.
#pragma once

#include <cstdint>
#include <memory>

class CDynamicLibrary;
class CResData;

inline constexpr const char* TRELVANE_LIBRARY = "trelvane.dll";

class TrelvaneLibrary {
 public:
  TrelvaneLibrary();
  ~TrelvaneLibrary();
  TrelvaneLibrary(const TrelvaneLibrary&) = delete;
  TrelvaneLibrary& operator=(const TrelvaneLibrary&) = delete;

  // Loads the library (a library held before is unloaded first) and calls its Init with the
  // three values, which are kept for Init. Init's result; 0 when the library does not load under
  // the module contract or exports no "Init" (nothing stays loaded then).
  int32_t Load(const char* path, CResData* res, int32_t lobbyValue);
  // Exit when exported, then the library closed and its entries forgotten.
  void Unload();
  int32_t IsLoaded() const { return m_pInit ? 1 : 0; }

  // The entries, each only while loaded and exported; their results, else 0.
  int32_t Init();
  int32_t Handler();
  int32_t Exit();

 private:
  using TInit = int32_t (*)(CResData*, int32_t, int32_t);
  using TEntry = int32_t (*)();

  std::unique_ptr<CDynamicLibrary> m_pLibrary;
  TInit m_pInit = nullptr;
  TEntry m_pHandler = nullptr;
  TEntry m_pExit = nullptr;
  CResData* m_pRes = nullptr;
  int32_t m_LobbyValue = 0;
  bool m_bStarted = false;
};
