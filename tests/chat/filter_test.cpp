// The word filter on its own: order of the entries, every occurrence, case.
#include <gtest/gtest.h>

#include "chat/filter_chat.h"

namespace {

struct Filtered {
    std::string in, out;
};

TEST(FilterChat, RemovesTheBannedWords) {
    const Filtered cases[] = {
        {"你他妈的婊子养的", "你"},
        {"婊子养的", ""},        // the long entry first: no "养的" left behind
        {"婊子和婊子", "和"},
        {"fuckfuck", ""},
        {"Shit happens", "Shit happens"},  // case-sensitive
        {"shit, FUCK, fuck!", ", FUCK, !"},
        {"法轮功色情黄色淫她妈的它妈的", ""},
        {"黄色的花", "的花"},
        {"good game", "good game"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chat::FilterChat(c.in), c.out) << c.in;
}

}  // namespace
