#include "earlier/screens.hpp"

#include <vector>

namespace earlier::GamePages {
namespace {

// One row per page name; two names may share a builder ("leaderboard_guild" and "leaderboard").
const std::vector<PageEntry> kScreens = {};

}  // namespace

PageTable screens() {
    return kScreens;
}

}  // namespace earlier::GamePages
