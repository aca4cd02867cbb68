#include "earlier/screens.hpp"

#include <vector>

#include "earlier/mainpage.hpp"
#include "earlier/talk.hpp"
#include "earlier/webview.hpp"

namespace earlier::GamePages {
namespace {

// One row per page name; two names may share a builder ("leaderboard_guild" and "leaderboard").
const std::vector<PageEntry> kScreens = {
    {"main", ShowMainPage},
    {"talk", ShowTalkPage},
    {"webview", ShowWebviewPage},
};

}  // namespace

PageTable screens() {
    return kScreens;
}

}  // namespace earlier::GamePages
