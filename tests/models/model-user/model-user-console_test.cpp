// What the player model prints: the player's addresses never reach the console in the clear.
#include "models/model-user/model-user.hpp"

#include "runtime/lib-debug.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using nlohmann::json;

const char* const kEmail = "mira.quell@example.org";
const char* const kCell = "+44 7700 900123";

class PlayerConsole : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(PlayerConsole, TheLocalRowIsPrintedOnlyUnderDebugSqlWithTheEmailAddressMasked) {
    user::info = {{"id", 7}, {"email", kEmail}, {"user_name", "mira"}};
    user::storeUserInDB();

    // The capture starts after the save, so only what getDBUser prints is compared.
    testing::internal::CaptureStdout();
    user::getDBUser();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "quiet without the switch";

    debug_sql = true;
    testing::internal::CaptureStdout();
    json row = user::getDBUser();
    std::string out = testing::internal::GetCapturedStdout();
    // The switch outlives this test, so it goes back before the checks, whatever they find.
    debug_sql = false;

    EXPECT_EQ(row["email"], kEmail) << "only the print is masked";
    EXPECT_EQ(out.find(kEmail), std::string::npos) << out;
    // The key stays and only the value is masked. This also proves that the row was printed at
    // all, since empty output would pass the check above.
    EXPECT_NE(out.find("email - ********"), std::string::npos) << out;
}

TEST_F(PlayerConsole, DumpsOfThePlayerRecordMaskEveryAddress) {
    // Six keys share two values, so a single key left unmasked is enough for the searches below to
    // find an address.
    const std::pair<const char*, const char*> addresses[] = {
        {"email", kEmail},          {"facebook_email", kEmail}, {"email_address", kEmail},
        {"email_username", kEmail}, {"cell_number", kCell},     {"sms_username", kCell}};
    json account = {{"user_name", "mira"}};
    for (const auto& [key, value] : addresses) {
        account[key] = value;
    }
    // The account sits one level down, under "user", so the masking has to reach nested records
    // too.
    std::string text = rdump(json{{"user", account}}, "USER", true);
    EXPECT_EQ(text.find(kEmail), std::string::npos) << text;
    EXPECT_EQ(text.find(kCell), std::string::npos) << text;
    for (const auto& [key, value] : addresses) {
        EXPECT_NE(text.find(std::string(key) + " - ********"), std::string::npos) << key;
    }
    // A member that is no address stays readable; masking every value would fail here.
    EXPECT_NE(text.find("user_name - mira"), std::string::npos);
}

}  // namespace
