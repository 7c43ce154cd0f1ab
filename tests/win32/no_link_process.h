// The system's process for tests that start a whole client in a real window:
// a launch line whose connection mode connects nothing, and a folder of the
// test's own (start-up writes the video switch there). A box or the end of
// the process fails the test.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "link/client.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_picture_decoder.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"
#include "platform/win32/win32_sound.h"
#include "shell/shell_windows.h"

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

// A whole client on the Win32 platform, started as the program starts it
// (the window host handed over, then the start-up), with no link and the
// test's own sound device.
struct StartedClient {
    StartedClient(std::string folder, Win32SoundDevice& sound)
        : process(std::move(folder)),
          ini(codec),
          components(process),
          platform{clock, socket, process, codec, ini, files, hall, sound, resources, pictures, components},
          client(platform) {
        shell::setWindowHost(client, host);
        client.formLoad();
    }
    Win32Clock clock;
    Win32Socket socket;
    NoLinkProcess process;
    Win32Codec codec;
    Win32Ini ini;
    Win32Files files;
    Win32Hall hall;
    Win32Resources resources;
    Win32PictureDecoder pictures;
    StandInComponents components;
    Platform platform;
    link::Client client;
    FormHost host;
};

}  // namespace mj::platform::win32
