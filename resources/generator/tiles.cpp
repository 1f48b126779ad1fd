#include "catalogue.h"
#include "placeholder.h"

namespace gen {
namespace {
struct Bank {
    QSize face, standingBack, wallBack;
};
const Bank kBanks[5] = {
    {{50, 58}, {50, 77}, {38, 56}},  // own hand lying flat
    {{59, 46}, {33, 66}, {50, 44}},  // left seat
    {{34, 37}, {34, 50}, {33, 37}},  // top seat
    {{59, 46}, {34, 66}, {50, 44}},  // right seat
    {{50, 77}, {50, 77}, {38, 56}},  // own hand standing
};
}  // namespace

void addTiles(std::vector<Picture>& out) {
    for (int b = 0; b < 5; ++b) {
        for (int k = 0; k < 36; ++k) {
            const QSize s = k == 7 ? kBanks[b].standingBack : k == 8 ? kBanks[b].wallBack : kBanks[b].face;
            const int id = 201 + 36 * b + k;
            out.push_back({id, s.width(), s.height(), false, [id](QPainter& p) { placeholder(p, id); }});
        }
        for (int n = 1; n <= 9; ++n) {
            const QSize s = kBanks[b].face;
            const int id = 501 + 9 * b + n - 1;
            out.push_back({id, s.width(), s.height(), false, [id](QPainter& p) { placeholder(p, id); }});
        }
    }
}
}  // namespace gen
