// Every option of the options file given a value of the wrong kind, one at a time: the start
// reaches its start screen in a window, the option takes its default, and the file is written
// back whole (a new installation keeps the options file, so a value the start cannot take must
// never lock the player out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/startup/clientmain.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/resources/resdata.h"
#include "platform/display/headless.h"
#include "roadfixture.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;

// An option as the file keeps it, and the line its default is written as.
struct SOption {
  const char* m_Name;
  const char* m_Default;
};

constexpr SOption kOptions[] = {
    {"OPT_DISPLAYMODE", "420100"},   {"OPT_MUSIC", "TRUE"},       {"OPT_SOUND", "TRUE"},
    {"OPT_MUSICSOURCE", "420013"},   {"OPT_MUSICFILE", ".\\"},    {"OPT_LASTUSER", "\"\""},
    {"OPT_JACKPOTLIST_OPEN", "TRUE"}, {"OPT_JACKPOTLIST_OFFSET", "0"},
};

// Values no option of its kind takes: for a number or a switch a word, a switch for a number, no
// value, two values, a number past 32 bits, a chunk; for a text two values or a chunk (an empty
// text is a text).
const std::vector<std::string> kNumberFaults = {" = abc", " = TRUE", " =", " = 1, 2", " = 99999999999", " = 5"};
const std::vector<std::string> kTextFaults = {" = a, b"};

bool IsText(const SOption& option) {
  const std::string name = option.m_Name;
  return name == "OPT_MUSICFILE" || name == "OPT_LASTUSER";
}

struct SCase {
  SOption m_Option;
  std::string m_Line;  // what the file holds
};

std::vector<SCase> Cases() {
  std::vector<SCase> cases;
  for (const SOption& option : kOptions) {
    for (const std::string& fault : IsText(option) ? kTextFaults : kNumberFaults) {
      // A switch that reads 5 is no switch; for a number 5 is a number.
      if (fault == " = 5" && std::string(option.m_Default) != "TRUE") continue;
      if (fault == " = TRUE" && std::string(option.m_Default) == "TRUE") continue;
      cases.push_back({option, std::string(option.m_Name) + fault});
    }
    cases.push_back({option, std::string("{ = ") + option.m_Name + "\n}"});
  }
  return cases;
}

class OptionKinds : public CRoadTest, public ::testing::WithParamInterface<SCase> {
 protected:
  void ConfigureDisplay(CHeadlessDisplay& display) override { display.SetFullScreenVideo(true); }
};

TEST_P(OptionKinds, TheStartReachesItsScreenInAWindowAndTheDefaultIsWrittenBack) {
  m_Folder.Write("options.cfg", GetParam().m_Line + "\n");
  bool windowed = false;
  Pilot().When([] { return IsSectionShown(kStartScreen); },
               [&] { windowed = Display().GetFullScreen() == EFullScreen::Off; }, "the start screen");
  Pilot().Click(kStartScreen, kCloseBox);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(windowed);
  EXPECT_TRUE(Display().SystemMessages().empty()) << Display().SystemMessages()[0];
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";
  // Read back as the next start reads it: the default, one value of its kind.
  const std::string file = ReadWholeFile(m_Folder.File("options.cfg"));
  const std::string line = std::string(GetParam().m_Option.m_Name) + " = " + GetParam().m_Option.m_Default + "\n";
  EXPECT_NE(file.find(line), std::string::npos) << file;
  // A chunk of the option's name is no value of it: it stays as it was, beside the option.
  if (GetParam().m_Line[0] != '{') {
    EXPECT_EQ(file.find(GetParam().m_Line + "\n"), std::string::npos) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Road, OptionKinds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                           std::string name;
                           for (char c : info.param.m_Line)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
