#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The framework kit's pictures of players of its match game: the avatar icon that alternates
// with the social-network picture, star badges for a count, the favourite test and the embossed
// panel.
namespace carried::framework::GameUtils {

// The player's avatar in the match: user1_avatar or user2_avatar when the id (as a number) is
// that side's and the side has one, else "smile".
std::string GetAvatarName(const nlohmann::json& matchEntry, const nlohmann::json& userId);

struct AvatarIconOptions {
    double width = 42;
    bool facebook_first = false;
    bool suppress_cycling = false;
    std::string border_img = "avatar_frame_border.png";
    bool sub_bg = false;
};
// The frame (ref `frame`, in front), the avatar and, with a social-network id, the picture: the
// stored file that iconFiles names for the id, or a placeholder listed in fb_icons_needed. The
// two alternate unless cycling is suppressed (always, while avatars_disabled of appstate is set).
// Its reference point is its bottom left.
std::shared_ptr<engine::display::Group> GetAvatardedFBIcon(const nlohmann::json& matchEntry,
                                                           const nlohmann::json& userId,
                                                           const nlohmann::json& facebookId,
                                                           const nlohmann::json& iconFiles,
                                                           AvatarIconOptions options = {});

// One tiny star per threshold the count passes (0, 5, 15, 40, 80, 125, 250, 500, 1000, 2000),
// 12 units apart, each tinted by its threshold; empty for no count or 0.
std::shared_ptr<engine::display::Group> GetUserDecorations(const nlohmann::json& count);

// True when the match player's favourites hold the id (as numbers); false for no id.
bool IsFavorite(const nlohmann::json& playerId);

// asset_scale of game_config, else 0.5.
double GetAssetScale();
// Top, stretched middle and bottom, scaled to 290 units wide (landscape: the width given, else
// 240).
std::shared_ptr<engine::display::Group> GetEmbossedBG(double height,
                                                      std::optional<double> landscapeWidth = {});

}  // namespace carried::framework::GameUtils
