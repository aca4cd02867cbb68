#include "tests/support/devserver_run.hpp"

#include "protocol/settings.hpp"
#include "tests/support/paths.hpp"

namespace testsupport {
namespace {

devserver::Options runOptions(const std::string& salt, const std::string& worldDir) {
    devserver::Options options;
    options.port = 0;
    options.salt = salt;
    options.worldDir = worldDir;
    return options;
}

}  // namespace

std::string shippedSettingsPath() {
    return sourceDir() + "/settings/drossmoor.json";
}

std::string shippedSalt() {
    return protocol::Settings::load(shippedSettingsPath()).text("api_salt");
}

DevServerRun::DevServerRun(const std::string& worldDir)
    : salt_(shippedSalt()), server_(runOptions(salt_, worldDir)), port_(server_.start()) {}

std::string DevServerRun::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace testsupport
