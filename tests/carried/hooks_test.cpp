/*
 * Pins down the table of named hooks through which carried code calls operations set from outside:
 * a set hook gets the JSON arguments and returns its result, an unset one throws with its name.
 * The table is global, so the fixture empties it after each test.
 */
#include "carried/hooks.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/guard.hpp"

namespace {

class Hooks : public ::testing::Test {
  protected:
    ~Hooks() override { carried::hooks().clear(); }
};

TEST_F(Hooks, AnUnsetHookFailsByNameAndTheGuardCatchesIt) {
    try {
        carried::callHook("SuspendGame");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "not available: SuspendGame");
    }
    // The same error inside guarded() does not escape; the caller only sees false.
    EXPECT_FALSE(engine::guarded([] { carried::callHook("SuspendGame"); }));
}

TEST_F(Hooks, ASetHookGetsTheArgumentsAndGivesItsResult) {
    carried::hooks()["double"] = [](const nlohmann::json& args) { return args.get<int>() * 2; };
    EXPECT_EQ(carried::callHook("double", 21), 42);
    // An entry holding an empty function counts as unset, so the name being in the table is not
    // enough.
    carried::hooks()["double"] = nullptr;
    EXPECT_THROW(carried::callHook("double", 1), std::runtime_error);
}

}  // namespace
