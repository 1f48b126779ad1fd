#pragma once
// The sound settings dialog VosSet: four rows switch, at once and for this
// run only, the background music, the system-sound flag, the effects and
// voices, and the dialect of the spoken voices. OK keeps the changes;
// Cancel switches back every row toggled an odd number of times since the
// dialog was last closed with OK or Cancel. Hiding it any other way (a click
// on the table, the boss key, a drag of the title bar) keeps those rows
// pending.
#include <cstdint>

namespace input {

void VosSet_Form_Load();
// Toggles row index (0 music, 1 system sounds, 2 effects, 3 dialect).
void VosSet_Command2_Click(int16_t index);
// 0 OK, 1 Cancel: closes the dialog; Cancel first undoes the pending rows.
void VosSet_Command1_Click(int16_t index);

}  // namespace input
