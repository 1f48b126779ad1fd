#pragma once
// The picture-id tables and the picture loader. Every picture the client
// shows is one of its own resources, named by a decimal id; the tables map
// picture roles (a tile face of a side and size, a button, a die) to ids.
// A picture is shown by writing its resource to the scratch file beside the
// program, loading the control's picture from that file only when the write
// succeeded, and deleting the file.
//
// PictureCode (0 to 224) numbers the tile pictures: 36 x bank + k for the
// five banks (0 own hand flat, 1 left, 2 top, 3 right, 4 own hand standing),
// k 0 to 6 the honours, 7 the standing back, 8 the wall back, 9 to 35 the
// number suits (9 x suit index + rank - 1); then 180 + 9 x bank + n - 1 for
// the flowers n 1 to 8 and 9 the blank tile.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace platform {
class Image;
class Form;
}  // namespace platform

namespace model {

struct PictureTables {
    platform::Array<std::string, 0, 19> picButton;   // toolbar and window buttons
    platform::Array<std::string, 0, 224> picTile;    // by PictureCode
    platform::Array<std::string, 0, 19> picAction;   // claim buttons, three pictures each
    platform::Array<std::string, 0, 15> picDice;
    platform::Array<std::string, 0, 7> picClaim;     // claim banners
    platform::Array<std::string, 0, 2> picMissing;   // ids no resource has
    platform::Array<std::string, 0, 19> picAvatar;
    platform::Array<std::string, 0, 7> picDialog;
    platform::Array<std::string, 0, 3> picCompass;   // by seat index of the own seat
    platform::Array<std::string, 0, 12> picVideoCmd;
    platform::Array<std::string, 0, 5> VideoPicId;   // pop-out video window backgrounds
};

// Fills the tables; reads the layout scale, so it runs after that is set.
void InitPicIds();

// The scratch file every picture passes through: "tmp.GIF" in the program folder.
std::string ScratchFile();

// Writes the bytes of the resource (id, type) to the file and returns -1;
// returns 0, showing nothing, when the id or type is unknown or the file
// cannot be written (having written nothing or part of the file). The id is
// a whole number or its decimal text. An existing file is replaced whole:
// a shorter picture written over a longer one keeps none of its tail.
int16_t SaveResToFile(const std::string& id, const std::string& type, const std::string& path);
int16_t SaveResToFile(long id, const std::string& type, const std::string& path);

// The loading protocol every picture load follows: the resource ("GIF") to
// the scratch file, and only when that succeeded the picture from it into
// the control and the file deleted. Returns -1 when the picture was loaded,
// 0 when the write failed and the control kept its picture (nothing is
// deleted then). A picture that cannot be loaded, or a scratch file that
// cannot be deleted, is a failure that goes to the caller.
int16_t LoadResPicture(platform::Image& target, const std::string& id);
int16_t LoadResPicture(platform::Image& target, long id);
int16_t LoadResPicture(platform::Form& target, const std::string& id);
int16_t LoadResPicture(platform::Form& target, long id);

// The picture code of a tile or flower value on a bank: a tile (suit nibble
// not 0, or 0 itself) 36 x bank + 9 x suit index + rank - 1, a flower
// 180 + 9 x bank + number - 1.
int16_t TilePictureCode(int bank, int16_t value);

// Shows the tile picture on MJ_Image(element) and makes it visible; an
// element of 144 or more or a code of 225 or more changes nothing. A failed
// write leaves the image's picture and visibility; a negative element or
// code fails.
void ShowTilePicture(int16_t element, int16_t code);

}  // namespace model
