// The earlier guild pages that fetch first, each under every fault of its fetch: one request,
// and the player left on the page's parent (or its empty state) with no empty value on show.
#include <gtest/gtest.h>

#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/guild_fetches.hpp"

namespace {

class EarlierGuildFetches : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierGuildFetches() : ScreenFixture({.devServer = true}) {
        earlier_test::useEarlierScreens(*this, {"home", "messaging"});
    }
};

TEST_F(EarlierGuildFetches, AFailedFetchSendsOnceAndLeavesForTheParent) {
    screens_test::signInAsTomas(*this);
    for (const screens_test::GuildFetch& fetch : screens_test::guildFetches(*this)) {
        for (const std::string& fault : screens_test::fetchFaults(fetch)) {
            screens_test::checkFailedFetch(*this, fetch, fault);
        }
    }
}

}  // namespace
