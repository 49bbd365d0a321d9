#pragma once
// An empty temporary folder of the running test, removed again at its end.
//
//   TarvoTest::TestFolder folder("document-tools");   // /tmp/tarvo-document-tools-<pid>-<test>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace TarvoTest {

// An empty folder named after the label, the process and the running test.
class TestFolder {
public:
    explicit TestFolder(const std::string& label)
        : path(std::filesystem::temp_directory_path() /
               ("tarvo-" + label + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

    const std::filesystem::path path;
};

} // namespace TarvoTest
