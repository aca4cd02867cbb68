#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// What the content tests share: a content record with three catalogue tables, and a content
// database of its own for each test.
namespace contenttest {

// The record describes trinkle_types, trinkle_sets and monster_types and holds two types, one
// set and one job type.
nlohmann::json catalogue();

// What the action printed to the console.
std::string printed(const std::function<void()>& action);

class ContentDatabase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the record the content record and copies it into the database.
    static void store(nlohmann::json record);
    static nlohmann::json rows(const std::string& sql);
    static std::vector<std::string> tables();
};

}  // namespace contenttest
