#include "app/wiring_video_link.h"

#include "resources/forms/main_form.h"
#include "video/redraw.h"
#include "video/relay.h"

namespace app {

void wireVideoLink(forms::MainForm& f) {
    f.P2PSocket1.onStateChanged = video::P2PSocket1_StateChanged;
    f.P2PSocket1.onVideoRequest = video::P2PSocket1_VideoRequest;
    f.P2PSocket1.onDataArrival = video::P2PSocket1_DataArrival;
    f.vcap1.onFrameCaptured = video::vcap1_FrameCaptured;
    f.Timer_Vshow1.onTimer = [] { video::Timer_Vshow_Timer(1); };
    f.Timer_Vshow2.onTimer = [] { video::Timer_Vshow_Timer(2); };
    f.Timer_Vshow3.onTimer = [] { video::Timer_Vshow_Timer(3); };
    f.Timer_Relay.onTimer = video::Timer_Relay_Timer;
    f.Timer_Refused.onTimer = video::Timer_Refused_Timer;
}

}  // namespace app
