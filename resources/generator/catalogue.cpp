#include "catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gen {

std::vector<Picture> catalogue() {
    std::vector<Picture> all;
    addTiles(all);
    addControls(all);
    addTable(all);
    addAvatars(all);
    addDesign(all);
    std::sort(all.begin(), all.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].id == all[i - 1].id) throw std::runtime_error("picture id twice: " + std::to_string(all[i].id));
    return all;
}

}  // namespace gen
