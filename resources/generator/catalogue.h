#pragma once
// The list of every picture the program carries: id, pixel size, format and
// the function that draws it.
#include <QPainter>
#include <functional>
#include <vector>

namespace gen {

struct Picture {
    int id;
    int width;
    int height;
    bool jpeg;                            // JPEG data instead of PNG
    std::function<void(QPainter&)> draw;  // draws onto a transparent canvas of the size
};

// Every picture, in id order.
std::vector<Picture> catalogue();

// Parts of the catalogue, one per drawing file.
void addTiles(std::vector<Picture>& out);     // tile faces, backs and flowers (201-380, 501-545)
void addControls(std::vector<Picture>& out);  // toolbar, dialog, claim and dealer-bet buttons
void addTable(std::vector<Picture>& out);     // dice, compass, banners, bubbles, video icons and backgrounds
void addAvatars(std::vector<Picture>& out);   // 191-200, 401-410
void addDesign(std::vector<Picture>& out);    // window-definition pictures, 1001 on

}  // namespace gen
