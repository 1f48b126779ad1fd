#pragma once
// The index that the picture generator writes beside the compiled-in data.
#include <cstddef>

namespace resources::detail {

struct PictureEntry {
    int id;
    int width;
    int height;
    std::size_t offset;  // into kPictureBlob
    std::size_t size;
};

extern const unsigned char* const kPictureBlob;
extern const PictureEntry kPictureEntries[];  // in id order
extern const std::size_t kPictureCount;

}  // namespace resources::detail
