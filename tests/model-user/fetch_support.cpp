/*
 * Sets up a device of its own for the user fetch tests and lets them see what a fetch did. A fresh
 * directory holds both the user database and the protected storage, registered pages count their
 * builds in the shared map, and two searches look through display objects and request addresses.
 */
#include "tests/model-user/fetch_support.hpp"

#include "engine/secure.hpp"
#include "lib/db-utils.hpp"
#include "lib/pages.hpp"
#include "model-user.hpp"
#include "tests/support/paths.hpp"

#include <filesystem>
#include <memory>

namespace fetchtest {

std::map<std::string, int> builds;

void prepareDevice(engine::testing::Harness& harness) {
    std::string dir = testsupport::freshDir("fetch");
    dbBase::setDocumentsDirectory(dir);
    harness.runtime().install(std::make_unique<engine::secure::Storage>(
        std::filesystem::path(dir) / engine::secure::Storage::kFileName));
}

void releaseDevice() {
    dbBase::setDocumentsDirectory("");
}

void registerPlainPages() {
    builds.clear();
    for (const char* name : {"home", "settings", "new_user"}) {
        // The builder keeps its own std::string copy of the name, as it runs after the loop has
        // ended.
        GamePages::registerPage(name, [name = std::string(name)](const PageParams&) {
            ++builds[name];
            return GamePages::PageGroup{.group = engine::display::newGroup()};
        });
    }
}

void storeLocalRow(const nlohmann::json& record) {
    user::info = record;
    user::storeUserInDB();
    user::info = nullptr;
}

engine::display::ObjectPtr closeButtonOnShow(const engine::testing::Harness& harness) {
    for (const auto& object : harness.objects()) {
        auto image = std::dynamic_pointer_cast<engine::display::Image>(object);
        if (image && image->path() == "images/menu_pages/menu_popup_close.png") {
            return image;
        }
    }
    return nullptr;
}

int requestsOf(const std::vector<std::string>& urls, const std::string& action) {
    int n = 0;
    for (const auto& url : urls) {
        // The slash and question mark pin down the whole action: "get" does not count an address
        // with "/get_user?".
        n += url.find("/" + action + "?") != std::string::npos ? 1 : 0;
    }
    return n;
}

}  // namespace fetchtest
