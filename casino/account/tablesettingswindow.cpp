/*
 * Lays one game's table settings over a settings dialog as groups of check boxes and stores each
 * click in that game's table settings. CreateSettings reads the games list, makes the game's
 * CGameTableSettings and walks its settings. BuildGroup copies the layout's templates into a
 * caption and one box per value. Each group owns the 100 ids from its base, so OnEvent finds a
 * box's group by rounding its id down to a hundred. Click makes the group act as radio buttons and
 * stores the index under the keyword kept in m_Keywords.
 */
#include "casino/account/tablesettingswindow.h"

#include <algorithm>
#include <new>
#include <string>

#include "casino/account/settingsxml.h"
#include "casino/connection/messagewindow.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientnotice.h"
#include "common/options/gametablesettings.h"
#include "common/options/optionitem.h"
#include "common/options/settingsgroup.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
// A missing or unreadable number counts as 0, so a caption without XML:JTX or XML:JTY sits at the
// settings position itself.
int32_t XmlNumber(const CXmlDocument& xml, const char* path) {
  int32_t value = 0;
  return xml.GetValue(path, value) ? value : 0;
}

// Events of the pointer over a box.
constexpr int32_t kEventEnter = GUIMSG_MOUSEENTER;
constexpr int32_t kEventLeave = GUIMSG_MOUSELEAVE;
}  // namespace

CTableSettingsWindow::CTableSettingsWindow(CFVModuleHandler* modules) : m_pModules(modules) {}

CTableSettingsWindow::~CTableSettingsWindow() { DestroySettings(); }

std::string CTableSettingsWindow::KeywordOf(int32_t groupId) const {
  auto it = m_Keywords.find(groupId);
  return it == m_Keywords.end() ? "" : it->second;
}

// Any earlier build is torn down first, so a second call starts clean. Only a failed base attach
// returns 0; every later early return leaves an attached dialog with no groups and
// m_pTableSettings null.
int32_t CTableSettingsWindow::CreateSettings(CDialog* dialog, int32_t gameId) {
  DestroySettings();
  if (!CSettings::CreateSettings(dialog, TABLESETTINGS_LAYOUT, Callback)) return 0;
  m_GameId = gameId;
  TSettingsCoords coords;
  GetSettingsPosition(coords);
  m_Games.ReadGames(m_pModules, 0);
  GamestxtCFVModule* game = m_Games.FindByGameId(gameId);
  if (!game) {
    xprintf("CTableSettingsWindow: no game %d in the games list", gameId);
    return 1;
  }
  STemplates templates;
  templates.m_pCheckBox = GetControl("CheckBox", "IDC_TEMPLATE_CHECKBOX");
  templates.m_pDesc = GetControl("Static", "IDS_TEMPLATE_DESC");
  templates.m_pLabel = GetControl("Static", "IDS_TEMPLATE_LABEL");
  if (!templates.m_pCheckBox) {
    xprintf("CTableSettingsWindow: %s has no check-box template", TABLESETTINGS_LAYOUT);
    return 1;
  }
  SetDescCtrl(templates.m_pDesc);
  try {
    m_pTableSettings = std::make_unique<CGameTableSettings>(game);
  } catch (const char* text) {
    xprintf("CTableSettingsWindow: %s", text ? text : "the table settings cannot be read");
    return 1;
  }
  BuildGroups(coords);
  return 1;
}

// The groups go before CSettings::DestroySettings; the settings object, the games list and the
// game id are cleared only after it, and the base's result is returned.
int32_t CTableSettingsWindow::DestroySettings() {
  // The groups take their boxes and captions off the dialog as they go.
  HideDescText();
  DeleteOptionsGroups();
  m_Keywords.clear();
  const int32_t result = CSettings::DestroySettings();
  m_pTableSettings.reset();
  m_Games.KillAll();
  m_GameId = 0;
  return result;
}

// The kinds are tried in this order, so a setting that answers to more than one takes the first; a
// time limit is known only by its keyword being exactly TIMELIMITS.
int32_t CTableSettingsWindow::GroupIdOfCurrent() {
  CGameTableSettings& settings = *m_pTableSettings;
  if (settings.CurrentIsBetLimit()) return TABLESETTINGS_GROUP_BETLIMIT;
  if (settings.CurrentIsTableType()) return TABLESETTINGS_GROUP_TABLETYPE;
  if (settings.CurrentIsTablePosition()) return TABLESETTINGS_GROUP_POSITION;
  const char* keyword = settings.GetKeyword();
  if (keyword && std::string(keyword) == TABLESETTINGS_TIMELIMITS) return TABLESETTINGS_GROUP_TIMELIMIT;
  return 0;
}

void CTableSettingsWindow::BuildGroups(const TSettingsCoords& coords) {
  CGameTableSettings& settings = *m_pTableSettings;
  TCoordPair origin = coords.m_SettingsPos;
  // FirstItem's result only decides whether the walk starts; ItemExists ends it, and NextItem(0)
  // also runs after every skipped setting, since continue still reaches the loop's step.
  for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
    if (settings.SkipCurrent()) continue;
    const int32_t groupId = GroupIdOfCurrent();
    // A second setting of a kind would take the first one's ids.
    if (!groupId || GetOptionsGroup(groupId)) continue;
    CXmlDocument xml;
    // A failed load leaves xml empty: the setting is then shown with no descriptions, its caption
    // at the settings position, and it is not hidden.
    xLoadSettingsXml(settings.GetCurrentStaticData(), xml);
    if (xSettingsXmlText(xml, "XML:HIDE") == "TRUE") continue;
    if (!BuildGroup(groupId, xml, coords, origin)) continue;
    // Origin moves one group offset only for a built group: with settings at (10, 20) and an
    // offset of (0, 120), the second shown group sits at (10, 140), even when a hidden setting
    // came between.
    origin.m_X += coords.m_GroupOffset.m_X;
    origin.m_Y += coords.m_GroupOffset.m_Y;
  }
}

bool CTableSettingsWindow::BuildGroup(int32_t groupId, const CXmlDocument& xml, const TSettingsCoords& coords,
                                      TCoordPair origin) {
  CGameTableSettings& settings = *m_pTableSettings;
  const char* keyword = settings.GetKeyword();
  auto* group = new (std::nothrow) CSettingsGroup(groupId);
  if (!group || !keyword) {
    delete group;
    return false;
  }
  const char* description = settings.GetCurrentDescription();
  group->SetTexts(description ? description : "", "");
  // The caption is placed from the settings position, not from origin: (10, 20) with JTX 5 and JTY
  // 130 gives (15, 150). Without the label template the group has no caption.
  const int32_t captionX = coords.m_SettingsPos.m_X + XmlNumber(xml, "XML:JTX");
  const int32_t captionY = coords.m_SettingsPos.m_Y + XmlNumber(xml, "XML:JTY");
  if (TGuiCtrl* caption = CopyTemplate("Static", "IDS_TEMPLATE_LABEL", 0, captionX, captionY)) {
    xSetControlText(caption->m_pCntrl, description ? description : "");
    caption->m_pCntrl->SetState(XGUI_RELEASED);
    group->SetGroupCtrl(caption);
  }
  int32_t count = settings.GetCurrentNumberOfValue();
  // The cap keeps box ids inside the group's block of 100: for base 70100 the last box is 70199,
  // while 70200 would be the time-limit group's.
  if (count > TABLESETTINGS_MAX_OPTIONS) {
    xprintf("CTableSettingsWindow: %s has %d values; the first %d are shown", keyword, count,
            TABLESETTINGS_MAX_OPTIONS);
    count = TABLESETTINGS_MAX_OPTIONS;
  }
  const int32_t chosen = settings.GetCurrentIndex(-1);
  for (int32_t k = 0; k < count; ++k) {
    // Box k sits k option offsets from origin: origin (10, 20) and offset (0, 24) put box 2 at
    // (10, 68); its id groupId + k is what Click turns back into k.
    const int32_t x = origin.m_X + k * coords.m_OptionsOffset.m_X, y = origin.m_Y + k * coords.m_OptionsOffset.m_Y;
    TGuiCtrl* box = CopyTemplate("CheckBox", "IDC_TEMPLATE_CHECKBOX", groupId + k, x, y);
    // A box that cannot be made, or an item that cannot be allocated, ends the list there; the
    // group still keeps and shows the boxes made so far.
    if (!box) break;
    const char* text = settings.GetCurrentValueString(k);
    xSetToggleText(box->m_pCntrl, text ? text : "");
    box->m_pCntrl->SetState(k == chosen ? XGUI_CHECKED : XGUI_UNCHECKED);
    auto* item = new (std::nothrow) COptionItem;
    if (!item) {
      xDeleteOwnedGuiCtrl(box);
      break;
    }
    item->Create(box, xSettingsXmlText(xml, "XML:DESC:" + std::to_string(k)).c_str());
    group->AddOptionItem(item);
  }
  m_Keywords[groupId] = keyword;
  AddOptionsGroup(group);
  return true;
}


TGuiCtrl* CTableSettingsWindow::CopyTemplate(const char* kind, const char* name, int32_t id, int32_t x, int32_t y) {
  CDialog* dialog = GetSettingsDialog();
  CResData* layout = GetLayout();
  // A missing dialog or layout, or a data chunk that cannot be entered, yields null; once entered,
  // the chunk is left again whether or not the template was found.
  if (!dialog || !layout || !layout->EnterDataChunk()) return nullptr;
  layout->FirstItem();
  TGuiCtrl* record = layout->FindItem("{", kind, name) ? dialog->CreateGuiCtrl(layout) : nullptr;
  layout->ExitDataChunk();
  if (!record || !record->m_pCntrl) return record;
  // Placed as the layout asks, then added again as every settings control is: last.
  dialog->RemoveGuiCntrl(record);
  record->m_Id = id;
  record->m_pCntrl->SetID(id);
  record->m_pCntrl->SetPos(x, y);
  dialog->AddGuiCtrl(record, ADDCNTRL_LAST);
  return record;
}

void CTableSettingsWindow::Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user) {
  if (auto* window = static_cast<CTableSettingsWindow*>(user)) window->OnEvent(event, windowId, controlId, value);
}

void CTableSettingsWindow::OnEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) {
  if (controlId >= TABLESETTINGS_GROUP_BETLIMIT && controlId < TABLESETTINGS_GROUP_END) {
    // Ids 70000 to 70399 belong to the four groups: 70203 rounds down to 70200, the time-limit
    // group, and is box 3 in it.
    const int32_t groupId = controlId - controlId % 100;
    CSettingsGroup* group = GetOptionsGroup(groupId);
    COptionItem* item = group ? group->GetOptionItem(controlId) : nullptr;
    if (item) {
      // A click on a box checks or unchecks it; either way it is the player's choice now.
      if (event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED) Click(groupId, controlId);
      if (event == kEventEnter) ShowDescText(item);
      // A leave hides the description only when the one shown is this box's, so another box's
      // description is left standing.
      if (event == kEventLeave && GetDescId() == controlId) HideDescText();
    }
  }
  PassOn(event, windowId, controlId, value);
}

void CTableSettingsWindow::Click(int32_t groupId, int32_t controlId) {
  CSettingsGroup* group = GetOptionsGroup(groupId);
  for (int32_t n = 0; n < group->NumOptionItems(); ++n) {
    TGuiCtrl* record = group->GetOptionItemAt(n)->GetCtrl();
    if (!record || !record->m_pCntrl) continue;
    if (record->m_Id != controlId) {
      group->ChangeOptionState(record->m_Id, XGUI_UNCHECKED);
      continue;
    }
    // The box asked for the other state of the one it shows (a checked box clicked asks to be
    // unchecked): passing through unchecked makes it checked whatever it asked.
    record->m_pCntrl->SetState(XGUI_UNCHECKED);
    record->m_pCntrl->SetState(XGUI_CHECKED);
    record->m_pCntrl->Invalidate();
  }
  if (!m_pTableSettings) return;
  const std::string keyword = KeywordOf(groupId);
  int32_t stored = 0;
  try {
    // The stored index is the box's offset from the group base, the k it was built with: 70203 -
    // 70200 = 3.
    stored = m_pTableSettings->SetIndex(keyword.c_str(), controlId - groupId);
  } catch (const char* text) {
    ShowError(text ? text : "");
    return;
  }
  if (!stored) ShowError(("The setting " + keyword + " could not be stored.").c_str());
}

void CTableSettingsWindow::ShowError(const char* text) {
  xprintf("CTableSettingsWindow: %s", text);
  MessageWindow window(nullptr);
  window.Show(text, MESSAGEWINDOW_PLAIN, NOTICE_ERROR_CAPTION);
}
