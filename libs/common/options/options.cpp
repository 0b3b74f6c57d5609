/*
 * Keeps the player's options as one keyword/chunk record. Load fills it through the options store,
 * builds the user's "User", "Global" and section chunks, and then adds the built-in defaults.
 * Getters and setters find an option by the name its id has in the resource script. They search
 * the top level, then the user's Global chunk, then the section chunk. The chunk cursor is shared
 * state that every lookup moves; the default setters push and pop the current chunk around their
 * search, so a negative scope still means the chunk the caller stood in.
 */
#include "common/options/options.h"

#include <cstring>

#include "common/options/optionids.h"
#include "common/options/optionsstore.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcblnumbers.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// A null name is copied as the empty name. The last byte is always zeroed, so the result is
// terminated even when from is longer than the buffer.
void CopyName(char (&to)[OPTIONS_NAME_LENGTH + 1], const char* from) {
  xStrncpy(to, from ? from : "", OPTIONS_NAME_LENGTH);
  to[OPTIONS_NAME_LENGTH] = '\0';
}

// The text read as a number of the type; *value is written only when it reads.
template <class T>
int32_t ParseInto(const char* text, T* value, int32_t (*parse)(const char*, T*)) {
  // Parsing goes into a local first, so a failed read leaves *value untouched; a null value
  // pointer still reports whether the text reads.
  T v{};
  if (!text || !parse(text, &v)) return 0;
  if (value) *value = v;
  return 1;
}
}  // namespace

COptions::COptions(CResData* res) : m_pResData(res) {}

COptions::~COptions() = default;

// --- The file ---

int32_t COptions::Load(const char* section, const char* user) {
  // Copied before the file is read: Reset hands in our own names.
  char newSection[OPTIONS_NAME_LENGTH + 1];
  char newUser[OPTIONS_NAME_LENGTH + 1];
  CopyName(newSection, section);
  CopyName(newUser, user);
  std::memcpy(m_Section, newSection, sizeof m_Section);
  std::memcpy(m_User, newUser, sizeof m_User);
  // A null user means no user chunks at all, while "" is still a user. Reset uses this flag to
  // pass null back to Load.
  m_HasUser = user != nullptr;
  m_Repaired = false;

  // A damaged file counts as none rather than as the part before the damage.
  if (!OptionsStoreRead(*this, OPTIONS_FILE_NAME)) Free();
  // Finds or makes User and then Global inside it, and each step leaves the cursor inside the
  // chunk. With a section, ExitChunk steps back into the user chunk so that the section's chunk
  // sits beside Global. A 0 return leaves the record partly built.
  if (m_HasUser) {
    MainChunk();
    if (!EnterOrMakeChunk("User", m_User) || !EnterOrMakeChunk("Global", nullptr)) return 0;
    if (m_Section[0]) {
      ExitChunk();
      if (!EnterOrMakeChunk(m_Section, nullptr)) return 0;
    }
  }
  // Defaults go in after the file, so values read from it win: a default is only added where the
  // option is absent.
  AddBuiltInDefaults();
  MainChunk();
  FirstItem();
  return 1;
}

// Every built-in default goes to the top level, which FindOption searches first whatever user is
// loaded.
void COptions::AddBuiltInDefaults() {
  SetDefaultLong(OPTION_DISPLAYMODE, OPTION_WINDOWMODE, OPTSCOPE_TOP);
  SetDefaultBool(OPTION_MUSIC, 1, OPTSCOPE_TOP);
  SetDefaultBool(OPTION_SOUND, 1, OPTSCOPE_TOP);
  SetDefaultLong(OPTION_MUSICSOURCE, OPTION_MUSIC_BUILTIN, OPTSCOPE_TOP);
  SetDefaultString(OPTION_MUSICFILE, ".\\", OPTSCOPE_TOP);
  SetDefaultString(OPTION_LASTUSER, "", OPTSCOPE_TOP);
  SetDefaultBool(OPTION_JACKPOTLIST_OPEN, 1, OPTSCOPE_TOP);
  SetDefaultLong(OPTION_JACKPOTLIST_OFFSET, 0, OPTSCOPE_TOP);
}

int32_t COptions::Reset() {
  // Load copies m_Section and m_User into locals before overwriting them, so passing the members
  // themselves is allowed.
  Free();
  return Load(m_Section, m_HasUser ? m_User : nullptr);
}

int32_t COptions::Save() { return OptionsStoreWrite(*this, OPTIONS_FILE_NAME); }

int32_t COptions::Exit() {
  Free();
  return 1;
}

// Without a script no id has a name, so every lookup fails with -1.
const char* COptions::NameOf(int32_t id) const { return m_pResData ? m_pResData->GetResName(id) : nullptr; }

// --- Chunks ---

void COptions::ToChunkEnd() {
  // Steps until NextItem reports no further item, leaving the cursor past the last one so that
  // NewChunk and NewItem append.
  FirstItem();
  while (NextItem(0)) {
  }
}

int32_t COptions::EnterOrMakeChunk(const char* value0, const char* value1) {
  FirstItem();
  // Only the current chunk is searched, from its first item, for "{ = value0[, value1]".
  if (FindItem("{", value0, value1)) return EnterChunk();
  ToChunkEnd();
  // A new chunk becomes the current one.
  return value1 ? NewChunk(KSTRING, value0, KSTRING, value1, KEND) : NewChunk(KSTRING, value0, KEND);
}

int32_t COptions::EnterUserChunk() {
  MainChunk();
  FirstItem();
  return FindItem("{", "User", m_User) && EnterChunk();
}

int32_t COptions::MoveToChunk(int32_t scope) {
  if (scope < 0) return 1;
  if (scope == OPTSCOPE_TOP) return MainChunk();
  if (scope != OPTSCOPE_SECTION && scope != OPTSCOPE_GLOBAL) return 0;
  // Without a section its chunk is never searched; a default put anywhere else would be hidden.
  if (scope == OPTSCOPE_SECTION && !m_Section[0]) return 0;
  // Section and Global both live inside the user's chunk. On any miss the cursor goes back to the
  // top level, so a failed move never leaves it inside a half-entered chunk.
  if (!EnterUserChunk()) {
    MainChunk();
    return 0;
  }
  FirstItem();
  if (!FindItem("{", scope == OPTSCOPE_SECTION ? m_Section : "Global") || !EnterChunk()) {
    MainChunk();
    return 0;
  }
  return 1;
}

int32_t COptions::FindOption(int32_t id, const char** name) {
  const char* optionName = NameOf(id);
  if (name) *name = optionName;
  if (!optionName) {
    xprintf("Unable to find the name of option %ld", static_cast<long>(id));
    return -1;
  }
  // The order decides which copy counts when an option exists in several places: top level shadows
  // the user's Global, which shadows the section. The cursor stays on the item found, which the
  // Set and Get callers then replace or read.
  for (int32_t scope : {OPTSCOPE_TOP, OPTSCOPE_GLOBAL, OPTSCOPE_SECTION}) {
    if (!MoveToChunk(scope)) continue;
    FirstItem();
    if (FindItem(optionName)) return 1;
  }
  MainChunk();
  return 0;
}

// --- Defaults ---

const char* COptions::PlaceDefault(int32_t id, int32_t scope) {
  const char* name = nullptr;
  // The search moves about; a negative scope means the chunk current before it.
  PushChunk();
  const int32_t found = FindOption(id, &name);
  PopChunk();
  // Only a 0 result allows a default: -1 (no name) and 1 (already present) both refuse it. For a
  // negative scope, PopChunk has restored the caller's chunk, and the default is appended there.
  if (found != 0 || !MoveToChunk(scope)) return nullptr;
  ToChunkEnd();
  return name;
}

int32_t COptions::FindMistyped(int32_t id, EKind kind) {
  PushChunk();
  // The chunk is pushed even when the option is missing; AddDefault pops it on both paths.
  if (FindOption(id, nullptr) != 1) return 0;
  // One plain value, and for numbers one that reads as the kind; anything else is not this option.
  if (CKCBL::GetNumStrings() != 1 || CKCBL::GetDataType(0) != KCBLV_TEXT) return 1;
  // For example, a Long default meeting a stored text that xKCBLParseLong refuses returns 1, and
  // AddDefault writes the default over it.
  const char* text = CKCBL::GetString(0);
  int32_t whole = 0;
  double real = 0;
  switch (kind) {
    case EKind::Bool:
      return xKCBLParseBool(text, &whole) ? 0 : 1;
    case EKind::Long:
      return xKCBLParseLong(text, &whole) ? 0 : 1;
    case EKind::Double:
      return xKCBLParseDouble(text, &real) ? 0 : 1;
    case EKind::Text:
      // Any single text value is already of the text kind, so it is left alone.
      break;
  }
  return 0;
}

int32_t COptions::SetDefaultBool(int32_t id, int32_t value, int32_t scope) {
  // Nonzero values become true, so 5 is stored the same as 1.
  return AddDefault(id, scope, EKind::Bool, KBOOL, value != 0);
}

int32_t COptions::SetDefaultLong(int32_t id, int32_t value, int32_t scope) {
  return AddDefault(id, scope, EKind::Long, KLONG, value);
}

int32_t COptions::SetDefaultDouble(int32_t id, double value, int32_t scope) {
  return AddDefault(id, scope, EKind::Double, KDOUBLE, value);
}

int32_t COptions::SetDefaultString(int32_t id, const char* value, int32_t scope) {
  return AddDefault(id, scope, EKind::Text, KSTRING, value ? value : "");
}

int32_t COptions::SetDefaultResId(int32_t id, int32_t resId, int32_t scope) {
  // Stores the resource's name rather than its number, so a saved value survives renumbered ids.
  const char* resName = NameOf(resId);
  return resName ? SetDefaultString(id, resName, scope) : 0;
}

// --- Values ---

int32_t COptions::SetBool(int32_t id, int32_t value) { return ReplaceOption(id, KBOOL, value != 0); }

int32_t COptions::SetLong(int32_t id, int32_t value) { return ReplaceOption(id, KLONG, value); }

int32_t COptions::SetDouble(int32_t id, double value) { return ReplaceOption(id, KDOUBLE, value); }

int32_t COptions::SetString(int32_t id, const char* value) { return ReplaceOption(id, KSTRING, value ? value : ""); }

int32_t COptions::SetResId(int32_t id, int32_t resId) {
  const char* resName = NameOf(resId);
  return resName ? SetString(id, resName) : 0;
}

char* COptions::FindText(int32_t id) {
  // Only value 0, and only when it is plain text. The pointer is into the record, so it changes
  // with the option.
  if (FindOption(id, nullptr) != 1 || CKCBL::GetNumStrings() < 1 || CKCBL::GetDataType(0) != KCBLV_TEXT)
    return nullptr;
  return CKCBL::GetString(0);
}

// Each getter parses the stored text with its kind's parser. On 0 (missing option or unreadable
// text), *value is left as it was.
int32_t COptions::GetBool(int32_t id, int32_t* value) { return ParseInto(FindText(id), value, xKCBLParseBool); }

int32_t COptions::GetLong(int32_t id, int32_t* value) { return ParseInto(FindText(id), value, xKCBLParseLong); }

int32_t COptions::GetFloat(int32_t id, float* value) { return ParseInto(FindText(id), value, xKCBLParseFloat); }

char* COptions::GetString(int32_t id) { return FindText(id); }

int32_t COptions::GetResId(int32_t id, int32_t* resId) {
  const char* text = FindText(id);
  // The stored name is turned back into an id through the script.
  return text && m_pResData ? m_pResData->GetResId(text, resId) : 0;
}
