#include "catalogue.h"
#include "placeholder.h"

namespace gen {
namespace {
void add(std::vector<Picture>& out, int id, int w, int h, bool jpeg = false) {
    out.push_back({id, w, h, jpeg, [id](QPainter& p) { placeholder(p, id); }});
}
}  // namespace

void addTable(std::vector<Picture>& out) {
    for (int id = 126; id <= 129; ++id) add(out, id, 77, 77);
    for (int id = 161; id <= 166; ++id) add(out, id, 50, 56);
    // The tumbling dice, each caught at another angle, hence another size.
    const int tumble[10][2] = {{52, 50}, {48, 54}, {56, 46}, {45, 52}, {58, 48},
                               {50, 44}, {54, 56}, {47, 50}, {55, 53}, {49, 47}};
    for (int i = 0; i < 10; ++i) add(out, 167 + i, tumble[i][0], tumble[i][1]);
    add(out, 183, 56, 56);
    add(out, 184, 56, 56);
    add(out, 185, 58, 58);
    add(out, 186, 78, 38);
    add(out, 187, 84, 27);
    add(out, 188, 83, 27);
    add(out, 189, 78, 38);
    add(out, 190, 43, 32);
    for (int id = 435; id <= 449; ++id) add(out, id, 131, 102);
    for (int id = 453; id <= 455; ++id) add(out, id, 131, 102);
    for (int id = 850; id <= 864; ++id) add(out, id, id >= 860 && id <= 862 ? 17 : 16, id >= 860 && id <= 862 ? 16 : 14);
    add(out, 870, 175, 138, true);
    add(out, 871, 276, 215, true);
    add(out, 872, 434, 341, true);
    add(out, 873, 137, 108, true);
    add(out, 874, 216, 168, true);
    add(out, 875, 339, 266, true);
}
}  // namespace gen
