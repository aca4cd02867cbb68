#pragma once

#include <string>

#include "server/devserver.hpp"

namespace testsupport {

// The shipped settings file, read without environment overrides.
std::string shippedSettingsPath();
std::string shippedSalt();

// A development server in this process on a free loopback port, signing with the shipped salt.
// The world starts from the shipped starting files and stays in memory unless a directory is given.
class DevServerRun {
  public:
    explicit DevServerRun(const std::string& worldDir = "");

    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:<port>/"
    const std::string& salt() const { return salt_; }

  private:
    std::string salt_;
    devserver::DevServer server_;
    int port_;
};

}  // namespace testsupport
