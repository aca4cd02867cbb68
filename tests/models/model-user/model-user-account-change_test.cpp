/*
 * Signs a player in with a token, applies a whole player record through user::overwriteUser, and
 * checks what became of the token in user::info and in the secure store. A record with another id
 * has to empty both places and leave nothing in the saved row that could restore it. A record with
 * the same id has to leave both as they were. The tests start with signInWithToken, since the id
 * of a new record matters only against a player already held.
 */
#include "models/model-user/model-user.hpp"

#include "engine/secure.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* kToken = "EAAGtokenOfTheFirstAccount";

class AccountChange : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The player with this id, logged in to Facebook with kToken and stored on the device.
    void signInWithToken(int id) {
        user::overwriteUser(player(id));
        user::info["facebook_access_token"] = kToken;
        user::info["facebook_access_token_ts"] = 1700000000;
        user::storeUserInDB();
    }
    static json player(int id) {
        json whole = testsupport::wholePlayer({{"id", id}});
        whole["user"]["id"] = id;
        return whole;
    }
    static std::optional<std::string> stored() {
        return engine::secure::current().get("facebook_access_token");
    }
};

TEST_F(AccountChange, AnotherAccountLosesThePreviousFacebookTokenEverywhere) {
    signInWithToken(5);
    // Shows that the token did reach the secure store; without this, finding it absent later would
    // prove nothing.
    ASSERT_EQ(stored(), kToken);

    user::overwriteUser(player(9));

    EXPECT_FALSE(user::info.contains("facebook_access_token"));
    EXPECT_FALSE(user::info.contains("facebook_access_token_ts"));
    EXPECT_EQ(stored(), std::nullopt);
    // Nor does the next start bring it back from the device.
    user::storeUserInDB();
    json row = user::getDBUser();
    user::applyStoredSettings(row);
    // Applying the row's settings puts the key back as an empty string, so it is present here
    // although overwriteUser had removed it.
    EXPECT_EQ(user::info["facebook_access_token"], "");
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(AccountChange, TheSameAccountKeepsItsToken) {
    signInWithToken(5);

    user::overwriteUser(player(5));

    EXPECT_EQ(user::info["facebook_access_token"], kToken);
    EXPECT_EQ(user::info["facebook_access_token_ts"], 1700000000);
    EXPECT_EQ(stored(), kToken);
}

}  // namespace
