// A player filling in the member form of the client's main script (dialog 160) through the
// autopilot: the suites of the account dialogs, the login and the roads to the lobby share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CAutopilot;
class CDialog;

// Selects entry n (1 first) of a combo box as the player does.
void PickEntry(CDialog& dialog, int32_t control, int32_t entry);
// The country combo's entry of that name.
void PickCountryNamed(CDialog& dialog, const std::string& name);

// The fields of a new member's whole form, in the order of the checks: nickname, names, address,
// postal code, city, Norway, telephone, e-mail, then the birth date 17 May 1980 (year, month, day).
inline constexpr size_t MEMBER_WHOLE_FORM = 12;
// Steps that fill the first count fields once the form shows.
void FillMemberForm(CAutopilot& pilot, size_t count = MEMBER_WHOLE_FORM);
