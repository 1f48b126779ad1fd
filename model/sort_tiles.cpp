#include "model/table.h"

#include <string>
#include <utility>

#include "platform/failure.h"

namespace model {

// The hall window restore (hall window service of this folder).
void RestoreHallWindow();

void SortTiles(std::span<int16_t> tiles, uint8_t n) {
    try {
        if (n > tiles.size())
            platform::fail(platform::FailureKind::Subscript, "SortTiles: " + std::to_string(n) + " of " +
                                                                 std::to_string(tiles.size()) + " tiles");
        for (int i = 0; i <= n - 2; ++i) {
            for (int j = i + 1; j <= n - 1; ++j) {
                if (SortsAfter(tiles[i], tiles[j])) std::swap(tiles[i], tiles[j]);
            }
        }
    } catch (const platform::Failure&) {
        RestoreHallWindow();
        platform::endProgram();
    }
}

}  // namespace model
