#pragma once
// The toolbar: nine picture buttons AnNiu(0..8) on the table, each with a
// normal and a hover picture and a tooltip.
//
//   0 发送 send the chat box          5 战绩 this hand's result (Score)
//   1 聊天 chat history window Talk   6 历史 all hands' results (Hero)
//   2 开始/继续 ready, or leave       7 规则 the rules page in the browser
//   3 设置 sound settings             8 退出 the exit dialog
//   4 隐藏 minimise
//
// Pictures are elements of picButton: button b shows 2b (b = 0, 1) or
// 2b + 2 (b = 3 to 8) at rest and the next element under the mouse; the
// ready button shows the start face (4, 5) until the first ready since the
// login, the continue face (6, 7) after it.
#include <cstdint>
#include <string>

namespace input {

// The game centre's site that holds the rules page.
inline constexpr const char* gameCentreSite = "http://www.dorvana.com";
inline constexpr const char* rulesPagePath = "/gameinfo/korvet/index.php";

// A click on button index (the window frame's close button clicks 8); an
// index outside 0 to 8 does nothing.
void AnNiu_Click(int16_t index);
// The mouse over button index: its hover picture, once, and its tooltip.
void AnNiu_MouseMove(int16_t index);
// Every button whose hover picture is up gets its normal picture back; run
// on each mouse move over the table surface.
void RestoreToolbarButtons();

}  // namespace input
