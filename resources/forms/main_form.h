#pragma once
// The main window: the table surface Pic1 with every table control, the
// painted frame's controls, the socket, the web panel, the video controls and
// the timers. Places and sizes are those of the full layout; the layout
// procedures move and scale them at start-up.
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/p2p_socket.h"
#include "platform/socket_control.h"
#include "platform/video.h"
#include "platform/web_panel.h"

namespace forms {

using platform::ControlArray;
using platform::Image;
using platform::Label;
using platform::ListBox;
using platform::PictureBox;
using platform::TextBox;
using platform::Timer;

class MainForm : public platform::Form {
public:
    MainForm();

    // The window frame (twips, on the form itself).
    PictureBox Pic1;  // the table surface, in pixels; holds the table controls
    PictureBox Pic2;  // the 800 x 600 table background for the small layout, off the window
    Image Skin;       // the frame's skin, a hidden source for painting the frame
    Image ImgIcon;
    Label lcaption;
    Label LbMove;                // the drag strip of the title bar
    ControlArray<Image> ImgClose;  // 0 the button; 1 to 3 its normal, hover and pressed pictures
    ControlArray<Image> ImgMin;
    ControlArray<Image> SZ_Image;  // the dice store: faces 1 to 6 and the tumbling pictures

    // The wild-tile panel, compass, countdown and status (on Pic1).
    Image Vantor;
    Image VQ_Image;
    Image imgCircle;
    Label Label3;
    Image ZhiNan;
    Image Time_Img;
    Label Number;
    Image Host;
    Label Zhuang;
    ControlArray<Image> Sai_Image;

    // Tiles, flowers, claims and dealer bets.
    ControlArray<Image> MJ_Image;   // 0 to 143: the 144 tiles
    ControlArray<Image> imgHua;     // 0 to 31: the flower trays
    ControlArray<Image> Operation;  // 0 chow, 1 pung, 2 kong, 3 win, 4 pass
    ControlArray<Image> Chi;        // chow choices
    ControlArray<Image> Gang;       // kong choices
    Image Image1;                   // 蹲庄
    Image Image2;                   // 拉庄
    Image Image3;                   // 过

    // Seats, bubbles and labels.
    ControlArray<Image> Tou;  // avatars
    ControlArray<Label> Nid;
    ControlArray<Label> Cash;
    ControlArray<Label> Level;
    ControlArray<Image> OK;  // ready marks
    ControlArray<Image> Speak;
    ControlArray<Image> tsSpeak;
    Image Words;
    Label Location;
    Image imgLocation;
    Image imgword1;
    Image imgword2;
    ControlArray<Image> imgKoupai;

    // Toolbar, chat, system messages, web panel.
    ControlArray<Image> AnNiu;
    ControlArray<ListBox> Sysmsg;
    Label Lbchat;
    TextBox Chat;
    Image Bird;
    platform::WebPanel WebBrowser1;

    // Video panes.
    platform::VideoCapture vcap1;
    ControlArray<Image> ImgKuang;
    ControlArray<platform::VideoViewer> vshow1;
    ControlArray<PictureBox> PicLocal;
    ControlArray<Image> ImCmd;  // four icons in each of the PicLocal strips
    ControlArray<Image> ImgShow;
    TextBox Tiplbl;
    platform::P2PSocket P2PSocket1;  // the video relay link, hidden

    // The connection and the timers.
    platform::SocketControl Winsock1;
    Timer TimerBong;       // the 50 ms scheduler
    Timer TimerKeepAlive;  // 5 s keep-alive
    Timer TimerHallWatch;  // 2 s: a client whose hall has gone ends between hands
    Timer TimerChat;       // 800 ms chat flood guard
    Timer Timer1;          // 8 s dealer-bet time-out
    Timer Timer_Zoom;
    Timer Timer_Vshow1;
    Timer Timer_Vshow2;
    Timer Timer_Vshow3;
    Timer Timer_Relay;     // logs in to the video relay again after it was lost
    Timer Timer_Refused;   // 1 s while a refused stream request's link is kept: gives it back in time

    // The window's own font size (points): the font its later text takes.
    float FontSize = 9;
};

// The main window's slot: the first use creates it and runs its load handler.
inline platform::FormSlot<MainForm> mainForm;

}  // namespace forms
