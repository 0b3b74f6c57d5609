// The lost link's notice as the player sees it while the client waits for its restart: its
// caption, and each text once in the order shown, read at every pass of the autopilot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"

class CRestartNotice {
 public:
  void Watch(CAutopilot& pilot) {
    pilot.EachPass([this](int32_t) { Read(); });
  }
  // "Casino will be restarted in n seconds." for n from `from` down to 1.
  static std::vector<std::string> Countdown(int32_t from) {
    std::vector<std::string> texts;
    for (int32_t n = from; n >= 1; --n) texts.push_back("Casino will be restarted in " + std::to_string(n) + " seconds.");
    return texts;
  }

  std::string m_Caption;
  std::vector<std::string> m_Texts;

 private:
  void Read() {
    if (!IsSectionShown(IDD_CLIENTMSG)) return;
    m_Caption = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION);
    const std::string text = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
    if (m_Texts.empty() || m_Texts.back() != text) m_Texts.push_back(text);
  }
};
