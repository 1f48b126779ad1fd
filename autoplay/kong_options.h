#pragma once
// The automatic player's test before it declares a kong.
#include <cstdint>

namespace autoplay {

// Lists the kongs the own hand could make under the kinds the server allows
// (allowedOps) into kongChoice, from entry 0, in this order: a lone Red
// Dragon, a tile completing a laid pung, three copies of the claimed
// discard side by side, four equal tiles side by side, a wild tile. The
// concealed part is looked at as it lies (not sorted). Returns -1 exactly
// when the wild tile is the only option while the hand holds fewer than two
// wild tiles: such a kong is not worth declaring. A hand of fewer than six
// concealed tiles lists nothing and returns 0. Options beyond the size of
// kongChoice are not listed.
int16_t ListKongOptions();

}  // namespace autoplay
