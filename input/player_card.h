#pragma once
// The player card: while the mouse rests on a seat's avatar or on the video
// pane of another seat, a small window shows that player's nickname, sex,
// location, points, credit and counts of logins, disconnects, wins and
// losses, placed over the table next to the seat. An open card is never
// refilled; moving over the bare table hides it.
#include <cstdint>
#include <string>

namespace input {

// The card's load: translucent, value labels sized to their text.
void Information_Form_Load();
// The mouse over avatar index (relative seat 0 to 3).
void Tou_MouseMove(int16_t index);
// The mouse over the video pane of relative seat index (1 to 3).
void vshow1_MouseMove(int16_t index);

// A number as the card shows it: the shortest plain decimal form, without
// grouping, exponent or leading space ("1500", "0.5", "-3").
std::string CardNumber(double value);

}  // namespace input
