#include "resources/pictures.h"

#include <algorithm>

#include "resources/picture_index.h"

namespace resources {

const std::vector<PictureResource>& allPictures() {
    static const std::vector<PictureResource> all = [] {
        std::vector<PictureResource> v;
        v.reserve(detail::kPictureCount);
        for (std::size_t i = 0; i < detail::kPictureCount; ++i) {
            const detail::PictureEntry& e = detail::kPictureEntries[i];
            v.push_back({e.id, e.width, e.height, detail::kPictureBlob + e.offset, e.size});
        }
        return v;
    }();
    return all;
}

const PictureResource* findPicture(int id) {
    const auto& all = allPictures();
    auto it = std::lower_bound(all.begin(), all.end(), id, [](const PictureResource& p, int i) { return p.id < i; });
    return it != all.end() && it->id == id ? &*it : nullptr;
}

}  // namespace resources
