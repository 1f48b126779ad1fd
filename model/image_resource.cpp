#include "model/image_resource.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "model/state.h"
#include "model/table.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/forms.h"
#include "resources/forms/main_form.h"
#include "resources/pictures.h"

namespace model {

namespace {

// Entry i of the table names the id base + i.
template <class Ids>
void fillFrom(Ids& table, long base) {
    for (long i = Ids::lower; i <= Ids::upper; ++i) table(i) = std::to_string(base + i);
}

// The whole text must be a decimal number.
bool parseId(const std::string& text, long& id) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, id);
    return ec == std::errc() && end == last && first != last;
}

bool sameTypeName(const std::string& a, const char* b) {
    std::string upper;
    for (char c : a) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper == b;
}

void deleteScratchFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) || ec) platform::fail(platform::FailureKind::File, "cannot delete " + path);
}

}  // namespace

void InitPicIds() {
    PictureTables& t = state.pictures;

    // The small layout has its own, smaller toolbar and window buttons;
    // entries 0 and 1 are the same in both.
    if (state.table.scaleX == 1.0f) {
        fillFrom(t.picButton, 101);
    } else {
        for (long i = 0; i <= 19; ++i) t.picButton(i) = std::to_string(i <= 1 ? 101 + i : 379 + i);
    }

    for (long bank = 0; bank <= 4; ++bank) {
        for (long suit = 0; suit <= 3; ++suit) {
            for (long rank = 1; rank <= 9; ++rank) {
                const long entry = 36 * bank + 9 * suit + rank - 1;
                t.picTile(entry) = std::to_string(201 + entry);
            }
        }
    }
    for (long bank = 0; bank <= 4; ++bank) {
        for (long n = 1; n <= 9; ++n) t.picTile(180 + 9 * bank + n - 1) = std::to_string(501 + 9 * bank + n - 1);
    }

    fillFrom(t.picAction, 141);
    fillFrom(t.picDice, 161);
    fillFrom(t.picClaim, 183);
    fillFrom(t.picMissing, 418);
    for (long i = 0; i <= 19; ++i) t.picAvatar(i) = std::to_string(i < 10 ? 191 + i : 391 + i);
    fillFrom(t.picDialog, 130);
    fillFrom(t.picCompass, 126);
    fillFrom(t.picVideoCmd, 850);
    fillFrom(t.VideoPicId, 870);
}

std::string ScratchFile() { return platform::appPath() + "/tmp.GIF"; }

int16_t SaveResToFile(long id, const std::string& type, const std::string& path) {
    if (!sameTypeName(type, "GIF")) return 0;
    if (id < INT32_MIN || id > INT32_MAX) return 0;
    const resources::PictureResource* picture = resources::findPicture(static_cast<int>(id));
    if (!picture) return 0;
    // Truncate: a shorter picture written over a longer one must not keep
    // the old file's tail.
    std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out) return 0;
    out.write(reinterpret_cast<const char*>(picture->data), static_cast<std::streamsize>(picture->size));
    out.close();
    return out ? -1 : 0;
}

int16_t SaveResToFile(const std::string& id, const std::string& type, const std::string& path) {
    long number = 0;
    if (!parseId(id, number)) return 0;
    return SaveResToFile(number, type, path);
}

namespace {

template <class Id>
int16_t loadInto(platform::Image& target, const Id& id) {
    const std::string scratch = ScratchFile();
    if (SaveResToFile(id, "GIF", scratch) != -1) return 0;
    target.loadPicture(scratch);
    deleteScratchFile(scratch);
    return -1;
}

template <class Id>
int16_t loadInto(platform::Form& target, const Id& id) {
    const std::string scratch = ScratchFile();
    if (SaveResToFile(id, "GIF", scratch) != -1) return 0;
    std::ifstream in(scratch, std::ios::binary);
    if (!in) platform::fail(platform::FailureKind::File, "cannot open " + scratch);
    platform::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    target.setPicture(data);
    deleteScratchFile(scratch);
    return -1;
}

}  // namespace

int16_t LoadResPicture(platform::Image& target, const std::string& id) { return loadInto(target, id); }
int16_t LoadResPicture(platform::Image& target, long id) { return loadInto(target, id); }
int16_t LoadResPicture(platform::Form& target, const std::string& id) { return loadInto(target, id); }
int16_t LoadResPicture(platform::Form& target, long id) { return loadInto(target, id); }

int16_t TilePictureCode(int bank, int16_t value) {
    const int v = value & 0xFF;
    const int n = v & 15;
    const int suitBit = v / 16;
    if (suitBit == 0 && v != 0) return static_cast<int16_t>(180 + 9 * bank + n - 1);
    return static_cast<int16_t>(36 * bank + 9 * BitToIndex(static_cast<uint8_t>(suitBit)) + n - 1);
}

void ShowTilePicture(int16_t element, int16_t code) {
    if (element >= 144 || code >= 225) return;
    const std::string scratch = ScratchFile();
    if (SaveResToFile(state.pictures.picTile(code), "GIF", scratch) != -1) return;
    platform::Image& image = forms::mainForm->MJ_Image(element);
    image.setVisible(false);
    image.loadPicture(scratch);
    deleteScratchFile(scratch);
    image.setVisible(true);
}

}  // namespace model
