// Records from the server reach the member details' reply handler while the form is open.
// Input: one record's text. The form stands on a small main script written into a fresh folder
// (no fonts or pictures but the icon sheet), with no country list and no notice window. Whatever
// the record holds, the icon stays inside its gender's range, the gender reads 0 or 1, the age
// field holds at most three digits and the run's step is one of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/support/bmpfile.h"
#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/startup/clientresources.h"
#include "fuzzfolder.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bmppic.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
const char kBase[] = "{ = Defines\n    FUZZ_NOTHING = 1\n}\n";

const char kMain[] =
    "{ = Defines\n"
    "    IDD_MEMBERINFO = 160\n"
    "%DEFINES%"
    "}\n"
    "{ = Strings\n"
    "    STR_PLAYERICONS = 10511, \"icons.bmp\"\n"
    "    STR_MEMBER_PREFIX = 10800, \"VRN\"\n"
    "}\n"
    "{ = Data\n"
    "    NETWORKMAXTIMEOUT = 20\n"
    "    PLAYERICONS_WIDTH = 4\n    PLAYERICONS_HEIGHT = 4\n"
    "    PLAYERICONS_MALE = 3\n    PLAYERICONS_FEMALE = 2\n    PLAYERICONS_OTHER = 1\n"
    "    NICKMAYNOTBENNUMERIC = 1\n    RANDOMNEWUSERICON = 0\n    GETUSERINFOFROMFILE = 0\n"
    "}\n"
    "{ = Window, IDD_MEMBERINFO\n"
    "    Create = \"Details\", 0, 0, 400, 400, XWIN_TITLEBAR\n"
    "%EDITS%"
    "    { = Combobox, C169\n        Create = 0, 0, 80, 20, 80, NULL, 0\n    }\n"
    "    { = Combobox, C303\n        Create = 0, 0, 80, 20, 80, NULL, 0\n%MONTHS%    }\n"
    "    { = Combobox, C304\n        Create = 0, 0, 80, 20, 80, NULL, 0\n%DAYS%    }\n"
    "    { = Groupbox, C176\n        Create = \"\", 0, 0, 80, 20, 0\n"
    "        { = Radio, C177\n            Create = \"M\", 0, 0, 20, 16, 14, NULL, 0\n        }\n"
    "        { = Radio, C178\n            Create = \"F\", 20, 0, 20, 16, 14, NULL, 0\n        }\n    }\n"
    "    { = Checkbox, C305\n        Create = \"A\", 0, 0, 20, 16, 14, NULL, 0\n    }\n"
    "    { = Checkbox, C306\n        Create = \"C\", 0, 0, 20, 16, 14, NULL, 0\n    }\n"
    "    { = Static, C183\n        Create = \"\", 0, 0, 4, 4, CNTRL_HASBITMAP\n    }\n"
    "}\n";

std::string Replace(std::string text, const std::string& mark, const std::string& by) {
  return text.replace(text.find(mark), mark.size(), by);
}

std::string MainScript() {
  std::string defines, edits, months, days;
  for (int id : {161, 300, 301, 162, 163, 164, 307, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178,
                 183, 302, 303, 304, 305, 306})
    defines += "    C" + std::to_string(id) + " = " + std::to_string(id) + "\n";
  for (int id : {161, 300, 301, 162, 163, 164, 307, 166, 167, 168, 170, 171, 172, 173, 174, 175, 302})
    edits += "    { = Edit, C" + std::to_string(id) + "\n        Create = \"\", 0, 0, 80, 20, 200, 0\n    }\n";
  for (int m = 1; m <= 12; ++m) months += "        Text = \"" + std::to_string(m) + "\"\n";
  for (int d = 1; d <= 31; ++d) days += "        Text = \"" + std::to_string(d) + "\"\n";
  const std::string script = Replace(Replace(Replace(kMain, "%EDITS%", edits), "%MONTHS%", months), "%DAYS%", days);
  return Replace(script, "%DEFINES%", defines);
}

bool Write(const char* name, const std::string& text) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The member details with their form open, as Run leaves them before its loop.
class CFuzzMember : public CMemberInfo {
 public:
  int32_t Open() {
    m_NewMember = 1;
    return Create(Callback) && ReadOptions();
  }
};

CFuzzMember* Ready() {
  FuzzEnterTempFolder("/tmp/fuzz_member_XXXXXX");
  setenv("XDG_CONFIG_HOME", ".", 1);
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  FuzzCheck(xCreateGlobals() == 1);
  new CBMPPic;  // registers itself: the icon sheet is a BMP
  std::error_code made;
  FuzzCheck(std::filesystem::create_directory("xrs", made));
  FuzzCheck(Write("xrs/base.xrs", kBase) && Write("xrs/mc_main.xrs", MainScript()));
  FuzzCheck(WriteBmp24("icons.bmp", 4 * 5 + 1, 3 * 5 + 1, [](int32_t x, int32_t y) {
    return TRGBA(uint8_t(x * 9), uint8_t(y * 13), 90);
  }));
  FuzzCheck(LoadClientResources() == 1);
  auto* member = new CFuzzMember;
  FuzzCheck(member->Open() == 1);
  return member;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFuzzMember* member = Ready();
  if (size > 64 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CKCBL record;
  if (!record.Import(input.c_str(), static_cast<int32_t>(size))) return 0;
  member->TakeRecord(record);
  const int32_t own = member->GetGender() == 1 ? 2 : 3;
  FuzzCheck(member->GetGender() == 0 || member->GetGender() == 1);
  FuzzCheck(member->GetIconIndex() >= 0 && member->GetIconIndex() < own + 1);
  const char* age = member->Dialog()->GetTextBuffer(174, 0);
  FuzzCheck(!age || std::string(age).size() <= 3);
  const int32_t step = member->GetStep();
  FuzzCheck(step == CMemberInfo::STEP_EDIT || step == CMemberInfo::STEP_SAVED || step == CMemberInfo::STEP_AGE ||
            step == CMemberInfo::STEP_FAILED);
  return 0;
}
