// The system's process for tests that start a whole client in a real window:
// a launch line whose connection mode connects nothing, and a folder of the
// test's own (start-up writes the video switch there). A box or the end of
// the process fails the test.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/win32/win32_platform.h"

namespace mj::platform::win32 {

class NoLinkProcess : public Win32Process {
public:
    explicit NoLinkProcess(std::string folder) : folder_(std::move(folder)) {}
    [[nodiscard]] std::string commandLine() const override { return "zhang$pw$127.0.0.1$1$房间$9$$0$$$0$$$0$0$"; }
    [[nodiscard]] bool anotherInstanceRunning() override { return false; }
    [[nodiscard]] std::string programFolder() const override { return folder_; }
    void messageBox(std::string_view text, std::string_view) override { ADD_FAILURE() << text; }
    [[noreturn]] void endProcess(int exitCode) override {
        throw std::runtime_error("ended " + std::to_string(exitCode));
    }

private:
    std::string folder_;
};

}  // namespace mj::platform::win32
