// The parameter file as the player's folder may hold it: the description that runs through the
// scroll window is taken from its last "Scroll" chunk when it has at most 250 characters, and the
// script's own line stands in when there is none, it is longer or the file does not read; the
// games are listed anyway.
#include <gtest/gtest.h>

#include <string>

#include "maindialogfixture.h"
#include "ostrel/controls/scrolltext.h"

namespace {
constexpr char kScriptLine[] = "Welcome to Vorrin Casino. Choose your games below and press Install.";

struct SParameterFile {
  const char* m_Name;
  std::string m_Text;
  std::string m_Shown;
};
void PrintTo(const SParameterFile& p, std::ostream* os) { *os << p.m_Name; }

class Description : public MainDialog, public ::testing::WithParamInterface<SParameterFile> {};

TEST_P(Description, TheScrollWindowShowsWhatTheFileAllows) {
  m_Folder.Write("home/install.par", GetParam().m_Text);
  Make();
  RunToWaiting();
  auto* scroll = dynamic_cast<CScrollText*>(m_pDialog->GetScrollWindow()->GetCtrl(SCROLL_TEXT));
  ASSERT_NE(scroll, nullptr);
  const std::string padded = scroll->GetPaddedText() ? scroll->GetPaddedText() : "";
  const size_t text = padded.find_first_not_of(' ');
  EXPECT_EQ(text == std::string::npos ? "" : padded.substr(text), GetParam().m_Shown);
  EXPECT_TRUE(scroll->IsScrolling());
  ASSERT_NE(m_pDialog->GetGameList(), nullptr);
  EXPECT_EQ(m_pDialog->GetGameList()->GetNumBoxes(), m_pDialog->GetGames().GetNumNodes())
      << "the games come from the lists, whatever this file holds";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Description,
    ::testing::Values(
        SParameterFile{"TheLastScrollChunk",
                       "{ = Scroll\n    Description = \"first\"\n}\n{ = Scroll\n    Description = \"second\"\n}\n",
                       "second"},
        SParameterFile{"TheLongestThatFits", "{ = Scroll\n    Description = \"" + std::string(250, 'x') + "\"\n}\n",
                       std::string(250, 'x')},
        SParameterFile{"OneTooLong", "{ = Scroll\n    Description = \"" + std::string(251, 'x') + "\"\n}\n",
                       kScriptLine},
        SParameterFile{"AMegabyte", "{ = Scroll\n    Description = \"" + std::string(1 << 20, 'x') + "\"\n}\n",
                       kScriptLine},
        SParameterFile{"NoScroll", "{ = Game\n    name = Blackjack\n    default_inst = 1\n}\n", kScriptLine},
        SParameterFile{"BrokenText", "{ = Scroll\n    Description = \"never closed\n{ {\n", kScriptLine},
        SParameterFile{"Empty", "", kScriptLine}),
    [](const auto& info) { return std::string(info.param.m_Name); });
}  // namespace
