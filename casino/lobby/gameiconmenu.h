// The lobby's game icon menu: a row of radio buttons in group box 700 of the lobby dialog, one per
// game with the game's icon in its four states, MENU_SPACING pixels apart. Checking a button
// picks its game for a join.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "casino/lobby/gamelistholder.h"

class CRadiobutton;

enum : int32_t {
  GAMEICON_GROUP = 700,
  GAMEICON_FIRST_BUTTON = 950,
  // Ids from 960 on belong to other controls.
  GAMEICON_MOST_BUTTONS = 10,
};

class GameIconMenu : public GameListHolder {
 public:
  GameIconMenu();
  ~GameIconMenu() override;

  int32_t HandleEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) override;
  void UpdateGame(int32_t) override {}

  // A button per game that has an icon, the first ten games only; 0 without group box 700.
  virtual int32_t Build();
  virtual void Destroy();

  const std::vector<std::unique_ptr<CRadiobutton>>& GetButtons() const { return m_Buttons; }
  int32_t GetSpacing() const { return m_Spacing; }

 protected:
  int32_t BuildMenu() override { return Build(); }

 private:
  std::vector<std::unique_ptr<CRadiobutton>> m_Buttons;
  int32_t m_Spacing = 0;
};
