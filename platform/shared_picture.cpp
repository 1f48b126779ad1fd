#include "platform/shared_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/failure.h"

namespace platform {

namespace {

struct Held {
    std::shared_ptr<SharedPicture> picture;
    uint64_t lastUse = 0;
};

struct Store {
    std::unordered_map<std::size_t, std::vector<Held>> byHash;
    std::size_t limit = 32u << 20;  // far more than the client's pictures take
    uint64_t clock = 0;
    PictureStoreCounts counts;
};

Store& store() {
    static Store s;
    return s;
}

std::size_t costOf(const SharedPicture& p) {
    return p.bytes().size() + static_cast<std::size_t>(p.size().width()) * static_cast<std::size_t>(p.size().height()) * 4;
}

void evictOver(Store& s) {
    while (s.counts.cost > s.limit && s.counts.held > 1) {
        std::size_t oldestHash = 0;
        std::size_t oldestIndex = 0;
        uint64_t oldest = UINT64_MAX;
        for (const auto& [hash, list] : s.byHash) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].lastUse < oldest) {
                    oldest = list[i].lastUse;
                    oldestHash = hash;
                    oldestIndex = i;
                }
            }
        }
        auto it = s.byHash.find(oldestHash);
        if (it == s.byHash.end()) return;
        s.counts.cost -= costOf(*it->second[oldestIndex].picture);
        --s.counts.held;
        it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
        if (it->second.empty()) s.byHash.erase(it);
    }
}

}  // namespace

PictureReader::PictureReader(const uint8_t* data, std::size_t size) {
    buffer_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    const auto starts = [&](std::initializer_list<uint8_t> magic) {
        return size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
    };
    const char* format = nullptr;
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        format = "png";
    } else if (starts({0xFF, 0xD8, 0xFF})) {
        format = "jpeg";
    } else if (starts({'B', 'M'})) {
        format = "bmp";
    } else if (starts({'G', 'I', 'F', '8'})) {
        format = "gif";
    }
    if (format == nullptr) return;
    reader_.setFormat(format);
    reader_.setAutoDetectImageFormat(false);
}

const QPixmap& SharedPicture::pixmap() const {
    if (!decoded_) {
        decoded_ = true;
        PictureReader picture(bytes_.data(), bytes_.size());
        pixmap_ = QPixmap::fromImage(picture.reader().read());
        ++store().counts.decodes;
    }
    return pixmap_;
}

PictureRef sharedPicture(const uint8_t* data, std::size_t size) {
    Store& s = store();
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    const std::size_t hash = std::hash<std::string_view>{}(key);
    auto& list = s.byHash[hash];
    for (Held& h : list) {
        const Bytes& b = h.picture->bytes();
        if (b.size() == size && (size == 0 || std::equal(b.begin(), b.end(), data))) {
            h.lastUse = ++s.clock;
            ++s.counts.reused;
            return h.picture;
        }
    }
    // Only the header is read here: the size, the id and whether the bytes
    // are a picture at all.
    PictureReader header(data, size);
    QImageReader& reader = header.reader();
    const QSize pictureSize = size == 0 ? QSize() : reader.size();
    if (!pictureSize.isValid() || pictureSize.isEmpty()) {
        if (list.empty()) s.byHash.erase(hash);
        fail(FailureKind::File, "invalid picture");
    }
    auto picture = std::make_shared<SharedPicture>(Bytes(data, data + size), reader.text("resource").toStdString(), pictureSize);
    list.push_back({picture, ++s.clock});
    ++s.counts.made;
    ++s.counts.held;
    s.counts.cost += costOf(*picture);
    evictOver(s);
    return picture;
}

PictureStoreCounts pictureStoreCounts() { return store().counts; }

void setPictureStoreLimit(std::size_t bytes) {
    store().limit = bytes;
    evictOver(store());
}

void clearPictureStore() {
    Store& s = store();
    s.byHash.clear();
    s.counts.held = 0;
    s.counts.cost = 0;
}

}  // namespace platform
