#pragma once
// A folder of the running test's own under the system's temporary folder:
// "paintduel-<kind>-<process id>-<test name>", so that test programs run
// side by side never share one. It is made empty when the object is made
// and removed with it; a fixture holds one as a member.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TestFolder {
public:
    explicit TestFolder(const std::string& kind)
        : path_(std::filesystem::temp_directory_path() /
                ("paintduel-" + kind + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // A folder the test left that cannot be removed fails the test.
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (ec) ADD_FAILURE() << path_.string() << ": cannot remove: " << ec.message();
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
