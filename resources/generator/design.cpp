#include "catalogue.h"
#include "placeholder.h"
#include "resources/design_pictures.h"

namespace gen {
namespace {
void add(std::vector<Picture>& out, int id, int w, int h) {
    out.push_back({id, w, h, false, [id](QPainter& p) { placeholder(p, id); }});
}
}  // namespace

void addDesign(std::vector<Picture>& out) {
    using namespace resources;
    add(out, kDesignTableBackground, 1024, 768);
    add(out, kDesignSmallTableBackground, 800, 600);
    add(out, kDesignSkin, 46, 220);
    add(out, kDesignWindowIcon, 32, 32);
    for (int id : {kDesignCloseNormal, kDesignCloseHover, kDesignClosePressed, kDesignMinNormal, kDesignMinHover, kDesignMinPressed})
        add(out, id, 16, 16);
    add(out, kDesignVantor, 76, 105);
    add(out, kDesignCircle, 33, 41);
    add(out, kDesignCompass, 81, 79);
    add(out, kDesignCountdown, 81, 38);
    add(out, kDesignDealerMark, 36, 36);
    add(out, kDesignReadyMark, 45, 61);
    add(out, kDesignLocation, 394, 39);
    add(out, kDesignPhrases1, 57, 13);
    add(out, kDesignPhrases2, 57, 13);
    add(out, kDesignChatHistory, 25, 33);
    add(out, kDesignWebPlaceholder, 82, 80);
    add(out, kDesignPaneFrame, 126, 105);
    add(out, kDesignOwnStrip, 87, 17);
    add(out, kDesignPaneStrip, 145, 17);
    add(out, kDesignReopenVideo, 16, 14);
    add(out, kDesignHandCursor, 32, 32);
    add(out, kDesignDialogBackground, 300, 150);
    add(out, kDesignReturnToHall, 70, 30);
    add(out, kDesignStayAtTable, 70, 30);
    add(out, kDesignInformationCard, 220, 330);
    add(out, kDesignSoundDialog, 220, 330);
    for (int id : {kDesignSoundRowMusic, kDesignSoundRowSystem, kDesignSoundRowFunction, kDesignSoundRowDialect})
        add(out, id, 91, 35);
    add(out, kDesignScoreBoard, 640, 480);
    add(out, kDesignHistoryBoard, 655, 454);
    add(out, kDesignScoreClose0, 19, 23);
    add(out, kDesignScoreClose1, 23, 21);
    add(out, kDesignHistoryClose0, 17, 17);
    add(out, kDesignHistoryClose1, 21, 17);
}
}  // namespace gen
