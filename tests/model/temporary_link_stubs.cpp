// TEMPORARY, to be deleted when the picture generator and the hall window
// service are merged: weak stand-ins so the model tests link before them.
// A strong definition in the libraries overrides these only when its object
// file is pulled into the link for another reason, so this file must go
// with the merge.
//
// The stand-in pictures are plain PNGs of the expected size that carry
// their id in the "resource" text chunk, like the generated ones.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <map>
#include <vector>

#include "platform/failure.h"
#include "resources/pictures.h"
#include "tests/model/picture_sizes.h"

namespace resources {

namespace {

struct StubSet {
    std::map<int, std::vector<uint8_t>> bytes;
    std::vector<PictureResource> all;
};

std::vector<uint8_t> stubPng(int id, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((id * 37) % 360, 120, 220));
    image.setText("resource", QString::number(id));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

StubSet& stubSet() {
    static StubSet set = [] {
        StubSet s;
        for (int id = 100; id <= 900; ++id) {
            auto size = picture_sizes::expected(id);
            if (!size && !(id >= 870 && id <= 875)) continue;
            int w = size ? size->width : 640, h = size ? size->height : 480;
            if (size && !size->exact) w = 50, h = 50;
            s.bytes[id] = stubPng(id, w, h);
            s.all.push_back({id, w, h, nullptr, 0});
        }
        for (auto& p : s.all) {
            p.data = s.bytes[p.id].data();
            p.size = s.bytes[p.id].size();
        }
        return s;
    }();
    return set;
}

}  // namespace

__attribute__((weak)) const PictureResource* findPicture(int id) {
    for (const auto& p : stubSet().all)
        if (p.id == id) return &p;
    return nullptr;
}

__attribute__((weak)) const std::vector<PictureResource>& allPictures() { return stubSet().all; }

}  // namespace resources

namespace model {

// The hall window is never there in these tests: the program ends.
__attribute__((weak)) void RestoreHallWindow() { platform::endProgram(); }

}  // namespace model
