#include "catalogue.h"
#include "placeholder.h"

namespace gen {
namespace {
void add(std::vector<Picture>& out, int id, int w, int h) {
    out.push_back({id, w, h, false, [id](QPainter& p) { placeholder(p, id); }});
}
}  // namespace

void addControls(std::vector<Picture>& out) {
    add(out, 101, 48, 30);
    add(out, 102, 48, 30);
    for (int id = 103; id <= 120; ++id) add(out, id, 55, 31);
    for (int id = 381; id <= 398; ++id) add(out, id, 43, 24);
    for (int id = 130; id <= 133; ++id) add(out, id, 70, 29);
    for (int id = 134; id <= 137; ++id) add(out, id, 64, 26);
    for (int id = 141; id <= 158; ++id) add(out, id, 50, 71);
    for (int id = 450; id <= 452; ++id) add(out, id, 66, 38);
}
}  // namespace gen
