#pragma once
// Decoded pictures, shared between controls. Every picture the client shows
// comes through the scratch file or from the window definitions, so the same
// few hundred pictures arrive again and again as the same bytes: a picture
// is kept by its bytes, and bytes seen before give the picture made from
// them the first time. Decoding is a pure function of the bytes, so a file
// that changed on disk between two loads brings different bytes and a fresh
// picture; nothing stale can show. A picture is decoded the first time it is
// painted or its pixels are asked for; its size and its resource id come
// from its header when it is set, which also tells a picture from junk.
// Only platform/ sees this header.
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

class SharedPicture {
public:
    SharedPicture(Bytes bytes, std::string id, QSize size) : bytes_(std::move(bytes)), id_(std::move(id)), size_(size) {}
    const Bytes& bytes() const { return bytes_; }
    const std::string& id() const { return id_; }  // the resource id in its text chunk, "" for none
    QSize size() const { return size_; }
    // The pixels; decoded at the first call. A picture whose header read
    // right but whose data does not decode paints nothing.
    const QPixmap& pixmap() const;
    bool decoded() const { return decoded_; }

private:
    Bytes bytes_;
    std::string id_;
    QSize size_;
    mutable QPixmap pixmap_;
    mutable bool decoded_ = false;
};

using PictureRef = std::shared_ptr<const SharedPicture>;

// The picture made from these bytes: the one kept from an earlier call with
// the same bytes, or a new one. Bytes that are no picture raise a file failure.
PictureRef sharedPicture(const uint8_t* data, std::size_t size);
inline PictureRef sharedPicture(const Bytes& data) { return sharedPicture(data.data(), data.size()); }

// A reader of picture bytes held by the caller (they must outlive it). It is
// told the image format the first bytes announce (PNG, JPEG, BMP or GIF) and
// guesses no further; bytes of any other kind are left to its guessing, which
// loads and asks every installed image plug-in before the reader tries the
// formats built into the library.
class PictureReader {
public:
    PictureReader(const uint8_t* data, std::size_t size);
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;
    QImageReader& reader() { return reader_; }

private:
    QBuffer buffer_;
    QImageReader reader_;
};

// What the store holds and has done, for tests and measurements.
struct PictureStoreCounts {
    long decodes = 0;      // pictures decoded to pixels
    long made = 0;         // pictures made from bytes not held
    long reused = 0;       // calls answered with a picture held
    std::size_t held = 0;  // pictures held
    std::size_t cost = 0;  // bytes plus decoded pixels of the pictures held
};
PictureStoreCounts pictureStoreCounts();
// The most the store keeps (bytes plus pixels, 4 bytes a pixel); the least
// recently used pictures go first. Controls keep the pictures they show.
void setPictureStoreLimit(std::size_t bytes);
void clearPictureStore();

}  // namespace platform
