#include "catalogue.h"
#include "placeholder.h"

namespace gen {
void addAvatars(std::vector<Picture>& out) {
    for (int i = 0; i < 20; ++i) {
        const int id = i < 10 ? 191 + i : 391 + i;
        const bool big = id == 192;
        out.push_back({id, big ? 87 : 85, big ? 92 : 90, false, [id](QPainter& p) { placeholder(p, id); }});
    }
}
}  // namespace gen
