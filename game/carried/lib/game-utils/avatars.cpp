/*
 * Builds the pictures of match-game players as display groups, along with the small lookups those
 * pictures rest on. The avatar icon is the longest path: the match entry and user id give an
 * avatar name, the social-network id gives a stored picture or a placeholder, and both are stacked
 * at one centre under a frame while an effect swaps them. Loose JSON goes through record readers
 * or isSet before it is compared. Settings are read from appstate and game_config during the call,
 * so a group already built does not follow a later change.
 */
#include "carried/lib/game-utils/avatars.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "carried/lib/game-utils/frame.hpp"
#include "carried/lib/game-utils/palette.hpp"
#include "carried/match/lib/user.hpp"
#include "engine/files.hpp"
#include "runtime/appstate.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/effect-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/match.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr std::string_view kAvatars = "images/core/icons/avatars/";
constexpr double kFadeMs = 400;
constexpr double kHoldMs = 4600;

// The icon is a square of side width and size is the picture's own width inside it. With width 42
// the avatar is 42 * 0.76 = 31.92 wide and centred at (21, 21), which leaves about 5 units to each
// side for the frame.
std::shared_ptr<display::Image> centred(display::Group& icon, const std::string& path, double width,
                                        double size, bool isFile = false) {
    auto image = isFile ? display::newImageFile(&icon, path) : display::newImage(&icon, path);
    scaleWidthTo(*image, size);
    image->setAnchor(0.5, 0.5);
    image->setPosition(width / 2, width / 2);
    return image;
}

// Turns the name recorded under key into a path below the documents folder. A name that gives no
// path throws here, before an image object exists.
std::string storedFile(const nlohmann::json& iconFiles, const std::string& key) {
    auto path = engine::files::current().documentsPath(textForm(iconFiles[key]));
    if (!path) {
        throw std::invalid_argument("an icon file lies outside the documents folder");
    }
    return path->string();
}

// The stored picture, or a placeholder that the icon fetch replaces once it has the file.
std::shared_ptr<display::Image> pictureOf(display::Group& icon, const nlohmann::json& facebookId,
                                          const nlohmann::json& iconFiles, double width) {
    // The icon files and the id are both checked before an image is made, so a throw adds no
    // picture to the icon.
    if (!iconFiles.is_object()) {
        throw std::invalid_argument("an icon with a social-network id needs the icon files");
    }
    std::optional<std::string> key = FBIconKey(facebookId);
    if (!key) {
        throw std::invalid_argument("a social-network id is a number");
    }
    if (iconFiles.contains(*key)) {
        return centred(icon, storedFile(iconFiles, *key), width, width - 2, true);
    }
    auto placeholder = centred(icon, std::string(kAvatars) + "avatar_smile.png", width, width - 2);
    // The file name is put on the placeholder before it is handed over to wait, so whoever
    // receives it can already tell which picture it stands for. Key 123 gives usericon_123.jpg.
    placeholder->data()["fb_imagename"] = "usericon_" + *key + ".jpg";
    AwaitFBIcon(*key, placeholder);
    return placeholder;
}

std::string avatarName(const records::MatchEntry& entry, std::optional<records::Id> userId) {
    const records::MatchRecord& match = entry.match;
    // An empty id is ruled out first because two empty optionals compare equal, and a missing user
    // would then match a side without an id. A side that matches but has no avatar falls through
    // to the default name.
    if (userId && match.user_id1 == userId && match.user1_avatar) {
        return *match.user1_avatar;
    }
    if (userId && match.user_id2 == userId && match.user2_avatar) {
        return *match.user2_avatar;
    }
    return "smile";
}

}  // namespace

std::string GetAvatarName(const nlohmann::json& matchEntry, const nlohmann::json& userId) {
    return avatarName(records::readMatchEntry(matchEntry).valueOr(), records::readId(userId));
}

std::shared_ptr<display::Group> GetAvatardedFBIcon(const nlohmann::json& matchEntry,
                                                   const nlohmann::json& userId,
                                                   const nlohmann::json& facebookId,
                                                   const nlohmann::json& iconFiles,
                                                   AvatarIconOptions options) {
    // With avatars disabled the social picture is the one shown and it stays put, whatever the
    // caller asked for. A player without a social-network id still gets the avatar, since the
    // options matter only in the branch for a set id.
    if (isSet(field(appstate, "avatars_disabled"))) {
        options.facebook_first = options.suppress_cycling = true;
    }
    const double width = options.width;
    auto icon = display::newGroup();
    if (options.sub_bg) {
        auto backdrop = display::newRoundedRect(icon.get(), 0, 0, width - 1, width - 1, 5);
        backdrop->setFillColor(cl_iconbg.color());
    }
    auto frame = display::newImage(icon.get(), std::string(kAvatars) + options.border_img);
    scaleWidthTo(*frame, width);
    frame->setAnchor(0, 0);
    frame->setPosition(0, 0);
    icon->setRef("frame", frame);
    std::string name = GetAvatarName(matchEntry, userId);
    auto avatar =
        centred(*icon, std::string(kAvatars) + "avatar_" + name + ".png", width, width * 0.76);
    // The picture is added after the avatar and at the same centre, so with both visible it would
    // cover the avatar. One of them therefore starts at alpha 0, and when cycling is suppressed
    // that one simply stays hidden.
    if (isSet(facebookId)) {
        auto picture = pictureOf(*icon, facebookId, iconFiles, width);
        auto shown = options.facebook_first ? picture : avatar;
        auto hidden = options.facebook_first ? avatar : picture;
        hidden->setAlpha(0);
        if (!options.suppress_cycling) {
            EffectUtils::AlternateObjects(shown, hidden, kFadeMs, kHoldMs);
        }
    }
    // The frame was inserted before the avatar and the picture, so it has to be raised above them
    // once they are in.
    frame->toFront();
    icon->setAnchor(0, 1);
    return icon;
}

std::shared_ptr<display::Group> GetUserDecorations(const nlohmann::json& count) {
    struct Star {
        double above;
        const ColorTriple* tint;
    };
    // The thresholds must stay in ascending order, because the loop stops at the first one the
    // count does not pass. A null tint leaves the image in its own colours.
    static const std::array<Star, 10> stars = {{{0, nullptr},
                                                {5, &cl_blue},
                                                {15, &cl_orange},
                                                {40, &cl_pink},
                                                {80, &cl_red},
                                                {125, &cl_green},
                                                {250, &cl_purple},
                                                {500, &cl_yellow},
                                                {1000, &cl_dark_green},
                                                {2000, &cl_dark_blue}}};
    auto group = display::newGroup();
    double n = num(count);
    double x = 0;
    for (const Star& star : stars) {
        // The test is strict: a count of 15 passes 0 and 5 and gives two stars, while 16 also
        // passes 15 and gives three, at x 0, 12 and 24.
        if (n <= star.above) {
            break;
        }
        auto image = display::newImage(group.get(), "images/star_tiny.png");
        image->setAnchor(0, 0);
        image->setPosition(x, 0);
        if (star.tint) {
            image->setTint(star.tint->color());
        }
        x += 12;
    }
    return group;
}

bool IsFavorite(const nlohmann::json& playerId) {
    if (!isSet(playerId)) {
        return false;
    }
    const std::optional<records::Id> id = records::readId(playerId);
    const records::MatchPlayerRecord record =
        records::readMatchPlayerRecord(match::user::state().info);
    // A value that is set but does not read as an id gives false here, instead of matching a
    // favourite that has no id.
    return id &&
           std::any_of(record.favorites.begin(), record.favorites.end(),
                       [&id](const records::MatchPlayer& favorite) { return favorite.id == id; });
}

double GetAssetScale() {
    const auto& scale = field(game_config, "asset_scale");
    return scale.is_number() ? scale.get<double>() : 0.5;
}

std::shared_ptr<display::Group> GetEmbossedBG(double height, std::optional<double> landscapeWidth) {
    auto panel = display::newGroup();
    double y = 0;
    // The parts are stacked by adding up their content heights, so the middle must be stretched
    // before y moves on, or the bottom part would be placed as if the middle had its natural
    // height.
    for (const char* part : {"top", "mid", "bot"}) {
        auto image = display::newImage(
            panel.get(), std::string("images/menu_pages/embossed_bg_") + part + ".png");
        image->setAnchor(0.5, 0);
        image->setPosition(0, y);
        if (std::string_view(part) == "mid" && image->height() > 0) {
            // The height is divided by the asset scale and then by the image's own height. For
            // height 100, asset scale 0.5 and an image 50 high the factor is 100 / 0.5 / 50 = 4.
            // The test above keeps a zero height out of the division.
            image->setYScale(height / GetAssetScale() / image->height());
        }
        y += image->contentHeight();
    }
    // Only a JSON true counts as landscape; a missing value, a number or a string reads as
    // portrait, and the width given by the caller is then ignored.
    bool wide = field(game_config, "landscape_mode") == true;
    scaleWidthTo(*panel, wide ? landscapeWidth.value_or(240) : 290);
    return panel;
}

}  // namespace carried::framework::GameUtils
