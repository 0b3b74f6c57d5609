// The game page's controls for the game shown: a caption and boxes per setting, the values'
// pictures, and control 415 with the game's "language_settings" picture.
#include <algorithm>
#include <cstring>
#include <new>

#include "casino/account/gamesettingsdlg.h"
#include "casino/account/optionsids.h"
#include "casino/account/settingsxml.h"
#include "casino/mainclient/controltext.h"
#include "common/options/gametablesettings.h"
#include "ostrel/controls/static.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
// Found anywhere in a setting's static data as a substring, it makes that setting a radio setting.
constexpr char kRadio[] = "RADIO";
// A caption made without the section's template.
constexpr int32_t kPlainCaptionWidth = 400, kPlainCaptionHeight = 20;

// A setting's own distance from its static data, kept within reach of the page.
void ReadDistance(const CXmlDocument& xml, const char* path, int32_t& distance) {
  // The distance keeps its page default when the path holds no number. A number is clamped to plus
  // or minus GAMESETTINGS_MAX_DISTANCE.
  int32_t value = 0;
  if (xSettingsXmlNumber(xml, path, value))
    distance = std::clamp(value, -GAMESETTINGS_MAX_DISTANCE, GAMESETTINGS_MAX_DISTANCE);
}

}  // namespace

void GameSettingsDlg::BuildSettings() {
  CGameTableSettings& settings = *m_pTableSettings;
  int32_t y = m_Layout.m_YStart;
  // The table settings' own cursor walks the items. FirstItem's result is read on every pass but
  // set only once, so ItemExists is what ends the walk. Each setting kept returns the y where the
  // next one starts, so settings stack down from the layout's start.
  for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
    if (settings.SkipCurrent()) continue;
    y = BuildSetting(y);
  }
  // This runs after every setting is made, so the language picture and the combo box are added
  // last and drawn over the settings.
  ShowLanguageSettings();
}

int32_t GameSettingsDlg::BuildSetting(int32_t y) {
  CGameTableSettings& settings = *m_pTableSettings;
  const char* keyword = settings.GetKeyword();
  const int32_t count = settings.GetCurrentNumberOfValue();
  const char* data = settings.GetCurrentStaticData();
  CXmlDocument xml;
  xLoadSettingsXml(data, xml);
  // A setting without a keyword, with fewer than two values, or hidden by its XML takes no room: y
  // comes back unchanged.
  if (!keyword || count < 2 || xSettingsXmlText(xml, "XML:HIDE") == "TRUE") return y;
  const bool radio = data && std::strstr(data, kRadio);
  // A non-radio setting has a single box that stands for value 1, so it can hold only two values.
  // The throw reaches ShowEntry, which then removes the whole game.
  if (!radio && count > 2) throw "A checkbox can not have more than two options";
  int32_t xDistance = m_Layout.m_XDistance, yDistance = m_Layout.m_YDistance;
  ReadDistance(xml, "XML:X", xDistance);
  ReadDistance(xml, "XML:Y", yDistance);

  m_Settings.emplace_back();
  SSetting& setting = m_Settings.back();
  setting.m_Keyword = keyword;
  setting.m_Radio = radio;
  const int32_t chosen = settings.GetCurrentIndex(-1);
  // A radio setting keeps the stored index. A single box folds any non-zero index into 1, which
  // means checked.
  setting.m_Checked = radio ? chosen : (chosen != 0 ? 1 : 0);
  setting.m_pCaption = MakeCaption();

  // A radio setting with three values gets three boxes; any other setting gets one.
  MakeBoxes(setting, radio ? count : 1);
  // Without a box the setting is dropped along with its caption. m_Settings therefore only holds
  // settings that have boxes, which front() below and FindBox rely on.
  if (setting.m_Boxes.empty()) {
    if (setting.m_pCaption) DeleteGuiCtrl(setting.m_pCaption);
    m_Settings.pop_back();
    return y;
  }

  int32_t width = 0, boxHeight = 0;
  // The first box's height stands for every box of the setting when it is placed.
  setting.m_Boxes.front()->m_pCntrl->GetSize(width, boxHeight);
  // Placement receives the box count and whether a caption exists. It returns each box's position,
  // the caption's position and the next setting's y.
  const SSettingPlace place = xPlaceGameSetting(m_Layout, y, static_cast<int32_t>(setting.m_Boxes.size()),
                                                setting.m_pCaption != nullptr, boxHeight, xDistance, yDistance);
  if (setting.m_pCaption) MoveControl(setting.m_pCaption, place.m_CaptionX, place.m_CaptionY);
  for (size_t n = 0; n < setting.m_Boxes.size(); ++n) {
    MoveControl(setting.m_Boxes[n], place.m_BoxX[n], place.m_BoxY[n]);
    // A single box shows value 1's picture, the same value whose text MakeBoxes gave it.
    AddPicture(setting, radio ? static_cast<int32_t>(n) : 1, place.m_BoxX[n], place.m_BoxY[n]);
  }
  return place.m_NextY;
}

void GameSettingsDlg::MakeBoxes(SSetting& setting, int32_t boxes) {
  CGameTableSettings& settings = *m_pTableSettings;
  const char* boxTemplate = setting.m_Radio ? GAMESETTINGS_TEMPLATE_BOX : GAMESETTINGS_TEMPLATE_SINGLE;
  for (int32_t n = 0; n < boxes; ++n) {
    // Boxes are made at the page's corner; BuildSetting moves them once the placement is known.
    TGuiCtrl* box = CopyTemplate(boxTemplate, 0, 0);
    if (!box) {
      xprintf("GameSettingsDlg: section %d has no %s", IDD_GAMESETTINGS, boxTemplate);
      // A missing template stops the loop. Boxes made so far stay, and with none made,
      // BuildSetting drops the setting.
      return;
    }
    setting.m_Boxes.push_back(box);
    // A single box stands for value 1: checked, the setting takes it.
    xSetToggleText(box->m_pCntrl, settings.GetCurrentValueString(setting.m_Radio ? n : 1));
    const bool checked = setting.m_Radio ? n == setting.m_Checked : setting.m_Checked != 0;
    box->m_pCntrl->SetState(checked ? XGUI_CHECKED : XGUI_UNCHECKED);
    // The checked box of a radio setting cannot be clicked off; another box takes its place.
    if (setting.m_Radio && checked) box->m_pCntrl->SetFlag(CNTRL_READONLY);
  }
}

TGuiCtrl* GameSettingsDlg::MakeCaption() {
  CGameTableSettings& settings = *m_pTableSettings;
  const char* text = settings.GetCurrentDescription();
  // A text description wins over a description picture. The label template is preferred, and a
  // plain transparent 400 by 20 static is the fallback.
  if (xHasText(text)) {
    TGuiCtrl* label = CopyTemplate(GAMESETTINGS_TEMPLATE_LABEL, 0, 0);
    if (!label) label = AddStatic(0, 0, kPlainCaptionWidth, kPlainCaptionHeight, CNTRL_TRANSPARENT | CNTRL_NOWORDWRAP);
    if (!label) return nullptr;
    xSetControlText(label->m_pCntrl, text);
    label->m_pCntrl->SetState(XGUI_RELEASED);
    return label;
  }
  int32_t width = 0, height = 0;
  CBitmap* picture = settings.GetCurrentDescriptionBitmap(&width, &height);
  return picture ? AddPictureStatic(picture, width, height, 0, 0) : nullptr;
}

void GameSettingsDlg::AddPicture(SSetting& setting, int32_t k, int32_t boxX, int32_t boxY) {
  CGameTableSettings& settings = *m_pTableSettings;
  // A value with text already shows it as its box's caption, so only a value without text gets a
  // picture.
  if (xHasText(settings.GetCurrentValueString(k))) return;
  int32_t width = 0, height = 0;
  CBitmap* picture = settings.GetCurrentValueBitmap(k, &width, &height);
  if (!picture) return;
  // If the picture's static cannot be made, the value simply shows no picture.
  if (TGuiCtrl* shown = AddPictureStatic(picture, width, height, boxX - GAMESETTINGS_PICTURE_OFFSET, boxY))
    setting.m_Pictures.push_back(shown);
}

TGuiCtrl* GameSettingsDlg::CopyTemplate(const char* name, int32_t x, int32_t y) {
  const char* section = m_pRes ? m_pRes->GetResName(IDD_GAMESETTINGS) : nullptr;
  if (!section) return nullptr;
  // The resource reader's position is shared. It is moved to the main chunk before the search and
  // again after it, whether or not a template was found.
  m_pRes->RestartMode(1);
  m_pRes->MainChunk();
  TGuiCtrl* record = nullptr;
  if (m_pRes->FindItem("{", "Window", section) && m_pRes->EnterChunk()) {
    // A control chunk is "{ = kind, name": the name is its second value, whatever the kind.
    for (m_pRes->FirstItem(); m_pRes->ItemExists() && !record; m_pRes->NextItem(0)) {
      const char* keyword = m_pRes->GetKeyword();
      const char* itemName = m_pRes->GetString(1);
      if (keyword && itemName && std::strcmp(keyword, "{") == 0 && xStricmp(itemName, name) == 0) {
        record = CreateGuiCtrl(m_pRes);
        break;
      }
    }
  }
  m_pRes->MainChunk();
  // A copy without a control comes back as it is, with no id and no position.
  if (!record || !record->m_pCntrl) return record;
  // Copies take ids counting up from m_NextId. RemoveGameControls resets the counter, so ids are
  // unique within one game but repeat between games.
  record->m_Id = NextId();
  record->m_pCntrl->SetID(record->m_Id);
  MoveControl(record, x, y);
  return record;
}

TGuiCtrl* GameSettingsDlg::AddStatic(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags) {
  auto* control = new (std::nothrow) CStatic;
  // Both allocations are nothrow. If the record fails, the control is freed and null tells the
  // caller.
  auto* record = control ? new (std::nothrow) TGuiCtrl{GUICTRL_STATIC, NextId(), control} : nullptr;
  if (!record) {
    delete control;
    return nullptr;
  }
  control->Create("", 0, 0, width, height, flags);
  control->SetID(record->m_Id);
  AddGuiCtrl(record, ADDCNTRL_LAST);
  MoveControl(record, x, y);
  return record;
}

TGuiCtrl* GameSettingsDlg::AddPictureStatic(CBitmap* picture, int32_t width, int32_t height, int32_t x, int32_t y) {
  TGuiCtrl* record = AddStatic(x, y, width, height, CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS);
  if (record) record->m_pCntrl->SetBitmap(picture, picture, picture, picture);
  return record;
}

// Page coordinates are shifted by the client offset: (10, 30) with an offset of (4, 24) lands at
// (14, 54).
void GameSettingsDlg::MoveControl(TGuiCtrl* record, int32_t x, int32_t y) {
  int32_t dx = 0, dy = 0;
  ClientOffset(dx, dy);
  record->m_pCntrl->SetPos(x + dx, y + dy);
}

void GameSettingsDlg::ReAddLast(TGuiCtrl* record) {
  if (!record || !record->m_pCntrl) return;
  // GetPos gives the shifted position, so the client offset is taken off before the control is
  // added again.
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  record->m_pCntrl->GetPos(x, y);
  ClientOffset(dx, dy);
  RemoveGuiCntrl(record);
  record->m_pCntrl->SetPos(x - dx, y - dy);
  AddGuiCtrl(record, ADDCNTRL_LAST);
}

void GameSettingsDlg::CreateLanguageSettingsCtrl() {
  // The control is made once per page; RemoveGameControls only hides it and clears its picture.
  if (m_pLanguageSettingsGuiCtrl) throw "m_pLanguageSettingsGuiCtrl was already created";
  // A control 415 already present in the section is reused. Only when there is none is an empty
  // static made and given that id.
  TGuiCtrl* record = GetGuiCtrl(IDC_GAMESETTINGS_LANGUAGE);
  if (!record) {
    record = AddStatic(0, 0, 0, 0, CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS);
    if (!record) throw "m_pLanguageSettingsGuiCtrl could not be created";
    record->m_Id = IDC_GAMESETTINGS_LANGUAGE;
    record->m_pCntrl->SetID(IDC_GAMESETTINGS_LANGUAGE);
  }
  record->m_pCntrl->SetState(XGUI_HIDDEN);
  m_pLanguageSettingsGuiCtrl = record;
}

void GameSettingsDlg::ShowLanguageSettings() {
  // Both stand over the settings: the picture, and the combo box's list when it opens.
  ReAddLast(m_pLanguageSettingsGuiCtrl);
  ReAddLast(GetGuiCtrl(IDC_GAMESETTINGS_GAMES));
  TGuiCtrl* record = m_pLanguageSettingsGuiCtrl;
  // Without the language control, the combo box above is still moved to the top.
  if (!record) return;
  CControlBase* control = record->m_pCntrl;
  int32_t width = 0, height = 0;
  CBitmap* picture = m_pTableSettings ? m_pTableSettings->GetBm(GAMESETTINGS_LANGUAGE_BITMAP, &width, &height) : nullptr;
  // A game without the picture leaves the control hidden and empty, so an earlier game's picture
  // never shows.
  if (!picture) {
    control->SetBitmap(nullptr, nullptr, nullptr, nullptr);
    control->SetState(XGUI_HIDDEN);
    return;
  }
  control->SetFlag(CNTRL_HASBITMAP);
  control->SetBitmap(picture, picture, picture, picture);
  // The control takes the picture's size, because a newly made control starts at 0 by 0.
  control->SetSize(width, height);
  control->SetState(XGUI_RELEASED);
}
