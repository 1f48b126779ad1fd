// The word filter (module FiltChat): every chat line the server sends, the
// player's own included, passes it before it is shown.
#include <array>

#include "chat/filter_chat.h"
#include "chat/state.h"

namespace chat {

// The folder's state is defined beside the filter: every program that uses
// any chat code takes this file, and with it the one filter, ahead of any
// weak stand-in for it.
State state;

namespace {

// Removed in this order, each from the text the entries before it left: the
// longer "婊子养的" goes before "婊子" so that no "养的" is left behind.
constexpr std::array<const char*, 11> bannedWords = {
    "法轮功", "他妈的", "她妈的", "它妈的", "婊子养的", "婊子", "淫", "色情", "黄色", "shit", "fuck",
};

}  // namespace

std::string FilterChat(const std::string& text) {
    std::string result = text;
    for (const char* word : bannedWords) {
        // One pass from the first character: every occurrence found left to
        // right is cut out, exact and case-sensitive.
        const std::string banned(word);
        std::string kept;
        std::size_t from = 0;
        for (std::size_t at = result.find(banned); at != std::string::npos; at = result.find(banned, from)) {
            kept.append(result, from, at - from);
            from = at + banned.size();
        }
        kept.append(result, from, std::string::npos);
        result = std::move(kept);
    }
    return result;
}

}  // namespace chat
