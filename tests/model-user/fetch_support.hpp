#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"

namespace fetchtest {

// A user database and protected storage of the test's own.
void prepareDevice(engine::testing::Harness& harness);
// Forgets the user database directory again.
void releaseDevice();

// Plain pages "home", "settings" and "new_user"; each build is counted by page name.
void registerPlainPages();
extern std::map<std::string, int> builds;

// The local row as sign-up would have stored it from this record; the record is dropped again.
void storeLocalRow(const nlohmann::json& record);

// The close button image of a modal on show, or null.
engine::display::ObjectPtr closeButtonOnShow(const engine::testing::Harness& harness);

// The requests of one action among the addresses.
int requestsOf(const std::vector<std::string>& urls, const std::string& action);

}  // namespace fetchtest
