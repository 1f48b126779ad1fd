#pragma once
// The client's picture resources: PNG (or JPEG) data compiled into the
// program, keyed by resource id. Every PNG carries its id in a text chunk
// "resource".
#include <cstdint>
#include <vector>

namespace resources {

struct PictureResource {
    int id;
    int width;
    int height;
    const uint8_t* data;
    std::size_t size;
};

// The picture with this id, or nullptr when the program has none.
const PictureResource* findPicture(int id);
// Every picture, in id order.
const std::vector<PictureResource>& allPictures();

}  // namespace resources
