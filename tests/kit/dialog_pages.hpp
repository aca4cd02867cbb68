#pragma once

#include <string>
#include <vector>

namespace dialogtest {

// The pages the dialogs' models open.
inline const std::vector<std::string> kGuildPages = {
    "trinkleforsale", "guild_detail", "guild_forum", "guild_thread", "guild_bank", "settings"};

}  // namespace dialogtest
