/*
 * Checks that after resetAppstate() the shared record is an empty object, not null, and that
 * missing names read as not set.
 */
#include "runtime/appstate.hpp"

#include "runtime/loose-record.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Appstate, StartsEmptySoItsReadersFindNothing) {
    resetAppstate();
    EXPECT_TRUE(appstate.is_object());
    EXPECT_TRUE(appstate.empty());
    EXPECT_FALSE(isSet(field(appstate, "api_token")));
    EXPECT_FALSE(isSet(field(appstate, "audio_disabled")));
}

}  // namespace
