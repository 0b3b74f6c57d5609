// The numbers of the main client's states and of the steps of its start-up state. The numbers
// are fixed: the lobby, the info-node replies and the game launch move the machine by them.
#pragma once

#include <cstdint>

enum EMainClientState : int32_t {
  MC_STARTUP = 1,
  MC_CLOSESTARTSCREEN = 2,
  MC_LOGINDIALOG = 3,
  MC_CONNECTINFO = 4,
  MC_MODULELIST = 5,
  MC_BROKER = 6,
  MC_CAMPAIGN = 7,
  MC_LOGIN = 8,
  MC_AGREEMENT = 9,
  MC_PREPAREGUI = 10,
  MC_CREATEGUI = 11,
  MC_CHATSTART = 12,
  MC_CHATCONNECT = 13,
  MC_SYSINFO = 14,
  MC_OFFLINELOG = 15,
  MC_RESUMETABLE = 16,
  MC_LOBBY = 17,
  MC_INFODESK = 18,
  MC_INFODESKOPEN = 19,
  MC_OPENFIRSTPAGE = 20,
  MC_OPENSECONDPAGE = 21,
  MC_INFODESKCLOSE = 22,
  MC_PLAY = 23,
  MC_QUITREQUEST = 24,
  MC_JOINTABLE = 25,
  MC_JOINWAIT = 26,
  MC_JOINCANCEL = 27,
  MC_MEMBERINFO = 28,
  // 29 to 31 do no work.
  MC_CASHIER = 32,
  MC_CASHIERRUN = 33,
  MC_CASHIEREXIT = 34,
  MC_QUITCONFIRM = 35,
  MC_USERQUIT = 36,
  MC_REFERFRIEND = 37,
  MC_REFERFRIENDOPEN = 38,
  MC_GAMESETTINGS = 39,
  MC_REFERFRIENDCLOSE = 40,
  MC_WAITRESTART = 41,
  MC_HISTORY = 42,
  MC_HISTORYRUN = 43,
  MC_HISTORYEXIT = 44,
  MC_STARTPOKER = 45,
  MC_STARTPOKERWAIT = 46,
  MC_PREEXIT = 47,
  MC_REFERFRIENDURL = 48,
  MC_COMPPROGRAM = 49,
  MC_COMPPROGRAMOPEN = 50,
  MC_COMPPROGRAMCLOSE = 51,
  MC_COMPDETAILA = 52,
  MC_COMPDETAILOPEN = 53,
  MC_COMPDETAILCLOSE = 54,
  MC_COMPDETAILB = 55,
};

// Steps of MC_STARTUP.
enum EStartupStep : int32_t {
  MC_STEP_STARTDIALOG = 1,
  MC_STEP_CAMPAIGNCODE = 2,
  MC_STEP_SHOWSTART = 3,
  MC_STEP_IDLE = 4,
  MC_STEP_FORFUN = 5,
  MC_STEP_REALMONEY = 6,
  MC_STEP_SECONDPAGE = 7,
  // The start-up road leaves step 8 behind, so a return to MC_STARTUP ends the program.
  MC_STEP_DONE = 8,
  MC_STEP_QUIT = 9,
  // Play for fun waits for the answer to the damaged practice database's question.
  MC_STEP_PRACTICEDAMAGED = 10,
};

// m_nMoneyMode outside a game.
enum EMoneyMode : int32_t {
  MONEY_REAL = 1,
  MONEY_FORFUN = 2,
};
