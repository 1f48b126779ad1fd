#pragma once
// Pictures that the window definitions carry themselves (not loaded through
// the picture-id tables). They live in the same compiled-in set as the
// resource pictures, under ids of their own from 1001 on, so that a form can
// take them with resources::findPicture(id) and a test can ask a control
// which one it shows. Sizes in pixels, width x height.

namespace resources {

// Main window: table surface and painted frame.
inline constexpr int kDesignTableBackground = 1001;       // Pic1, 1024 x 768
inline constexpr int kDesignSmallTableBackground = 1002;  // Pic2, 800 x 600
inline constexpr int kDesignSkin = 1003;                  // Skin, 46 x 220: rows 0-19 the title bar, the rest the borders
inline constexpr int kDesignWindowIcon = 1004;            // ImgIcon, 32 x 32 (shown stretched to 16 x 16)
inline constexpr int kDesignCloseNormal = 1005;           // ImgClose(1), 16 x 16
inline constexpr int kDesignCloseHover = 1006;            // ImgClose(2), 16 x 16
inline constexpr int kDesignClosePressed = 1007;          // ImgClose(3), 16 x 16
inline constexpr int kDesignMinNormal = 1008;             // ImgMin(1), 16 x 16
inline constexpr int kDesignMinHover = 1009;              // ImgMin(2), 16 x 16
inline constexpr int kDesignMinPressed = 1010;            // ImgMin(3), 16 x 16

// Table surface.
inline constexpr int kDesignVantor = 1011;          // Vantor, the wild-tile panel, 76 x 105
inline constexpr int kDesignCircle = 1012;          // imgCircle, 33 x 41
inline constexpr int kDesignCompass = 1013;         // ZhiNan, 81 x 79
inline constexpr int kDesignCountdown = 1014;       // Time_Img, 81 x 38 (the figure sits at 48, 5)
inline constexpr int kDesignDealerMark = 1015;      // Host, 36 x 36
inline constexpr int kDesignReadyMark = 1016;       // OK(0), 45 x 61
inline constexpr int kDesignLocation = 1017;        // imgLocation, 394 x 39 (stretched)
inline constexpr int kDesignPhrases1 = 1018;        // imgword1, 57 x 13
inline constexpr int kDesignPhrases2 = 1019;        // imgword2, 57 x 13
inline constexpr int kDesignChatHistory = 1020;     // beside Lbchat, 25 x 33
inline constexpr int kDesignWebPlaceholder = 1021;  // Bird, 82 x 80
inline constexpr int kDesignPaneFrame = 1022;       // ImgKuang(1..3), 126 x 105
inline constexpr int kDesignOwnStrip = 1023;        // PicLocal(0), 87 x 17
inline constexpr int kDesignPaneStrip = 1024;       // PicLocal(1..3), 145 x 17
inline constexpr int kDesignReopenVideo = 1025;     // ImgShow(1..3), 16 x 14
inline constexpr int kDesignHandCursor = 1026;      // custom pointer, 32 x 32, hot spot (12, 4)

// Dialogs and boards.
inline constexpr int kDesignDialogBackground = 1027;   // frmExit, frmOtherExit, 300 x 150
inline constexpr int kDesignReturnToHall = 1028;       // frmOtherExit.imgOK, 70 x 30
inline constexpr int kDesignStayAtTable = 1029;        // frmOtherExit.imgCancel, 70 x 30
inline constexpr int kDesignInformationCard = 1030;    // Information, 220 x 330
inline constexpr int kDesignSoundDialog = 1031;        // VosSet, 220 x 330
inline constexpr int kDesignSoundRowMusic = 1032;      // VosSet.Image1(0), 91 x 35
inline constexpr int kDesignSoundRowSystem = 1033;     // VosSet.Image1(1), 91 x 35
inline constexpr int kDesignSoundRowFunction = 1034;   // VosSet.Image1(2), 91 x 35
inline constexpr int kDesignSoundRowDialect = 1035;    // VosSet.Image1(3), 91 x 35
inline constexpr int kDesignScoreBoard = 1036;         // Score, 640 x 480
inline constexpr int kDesignHistoryBoard = 1037;       // Hero, 655 x 454
inline constexpr int kDesignScoreClose0 = 1038;        // Score.Image1(0), 19 x 23
inline constexpr int kDesignScoreClose1 = 1039;        // Score.Image1(1), 23 x 21
inline constexpr int kDesignHistoryClose0 = 1040;      // Hero.Image1(0), 17 x 17
inline constexpr int kDesignHistoryClose1 = 1041;      // Hero.Image1(1), 21 x 17

// The pop-out video windows' buttons (ImgCmd 0 close, 1 enlarge, 2 shrink)
// are the 17 x 16 pane icons 860 to 862; their background is resource 871.
inline constexpr int kDesignVideoClose = 860;
inline constexpr int kDesignVideoEnlarge = 861;
inline constexpr int kDesignVideoShrink = 862;

inline constexpr int kFirstDesignPicture = 1001;
inline constexpr int kLastDesignPicture = 1041;

}  // namespace resources
