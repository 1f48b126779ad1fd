#pragma once
// Small steps the tile input, the claim buttons and the option rows share:
// the claim buttons' rest pictures, the turn countdown on the table, the
// claim voices and the discard test.
#include <cstdint>

namespace input {

// The rest picture of claim button i (0 chow, 1 pung, 2 kong, 3 win, 4
// pass): 141, 144, 147, 153, 156; the group 150 to 152 has no button.
int16_t ClaimRestPicture(int i);
// Gives all five claim buttons their rest pictures (a picture that cannot be
// written keeps the old one), and disables them when asked.
void RestClaimButtons(bool disable);
// Hides all five claim buttons.
void HideClaimButtons();

// Stops the turn countdown, reloads it with the full turn length and hides
// its picture and figure.
void StopTurnCountdown();
// Starts the turn countdown again at half the turn length (whole seconds)
// with the figure in green and the picture and figure in front. The option
// rows use it so the time-out still answers the offer.
void StartHalfCountdown();

// The own hand must discard: its concealed count is 3n + 2.
bool HandMustDiscard();

// Plays the own seat's claim voice with this file suffix (the claim voice
// suffixes of model/voice_names.h) while sound is on.
void PlayClaimVoice(const char* suffix);

// Sets the own seat's drawing tile size to w x h table pixels at the layout
// scale, rounded half to even.
void SetOwnTileSize(float w, float h);

}  // namespace input
