// shot_table.h: the client's table on the Win32 platform without a server, for
// the screenshot tools: a launch line and a screen size of our choosing, no
// sound, painting into pixels and BMP files, and a hand's wall laid.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/client.h"
#include "link/subsystems.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_picture_decoder.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"
#include "table/hand_reset.h"
#include "table/hand_start_shows.h"

namespace mj::shots {

using Pixels = std::vector<std::uint32_t>;

// The real process, but with a launch line and a screen of our choosing.
class ShotProcess : public platform::Process {
public:
    // Holds the real process by reference, so it must outlive this object; in ShotTable,
    // realProcess is declared before process and is therefore built first.
    ShotProcess(platform::Process& real, platform::ScreenSize screen) : real_(real), screen_(screen) {}
    // The launch line is the same on every call, so every run starts the client with the same
    // settings.
    [[nodiscard]] std::string commandLine() const override { return "zhang$pw$127.0.0.1$1$四人麻将$9$$0$$$0$$$0$0$"; }
    // Reports no other instance, whatever else is running.
    [[nodiscard]] bool anotherInstanceRunning() override { return false; }
    [[nodiscard]] std::string programFolder() const override { return real_.programFolder(); }
    // Message boxes and browser openings are only written to stderr (the box title is dropped), so
    // nothing on screen waits for the user during a run.
    void messageBox(std::string_view text, std::string_view) override { log(text); }
    [[nodiscard]] platform::ScreenSize screenSize() const override { return screen_; }
    void openInBrowser(std::string_view address) override { log(address); }
    // The precision argument bounds the print to the view's length, because a string_view need not
    // end in a null byte.
    void log(std::string_view line) override { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); }
    void openFolder(const std::string&) override {}
    [[noreturn]] void endProcess(int exitCode) override { std::exit(exitCode); }

private:
    platform::Process& real_;
    platform::ScreenSize screen_;
};

// Reports failure for init, creating and playing, and success for releasing, stopping and volume,
// so the client runs without playing any sound.
class Silent : public platform::SoundDevice {
public:
    bool init(std::uintptr_t) override { return false; }
    [[nodiscard]] bool hasMain() const override { return false; }
    bool releaseMain() override { return true; }
    bool createMain(const std::string&) override { return false; }
    bool playMain(bool) override { return false; }
    bool stopMain() override { return true; }
    bool setMainVolume(long) override { return true; }
    bool playEffect(int, const std::string&, long) override { return false; }
};

// Writes a 32-bit, top-down BMP of px as it stands; px should hold w*h pixels. For 1024 x 768 that
// is 3,145,728 pixel bytes after a 54-byte header (14 + 40), so bfSize is 3,145,782. Returns false
// only when the file cannot be opened or closing it fails.
inline bool writeBmp(const std::string& path, int w, int h, const Pixels& px) {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = -h;  // top-down rows
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biCompression = BI_RGB;
    const DWORD bytes = static_cast<DWORD>(px.size() * 4);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + bytes;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(px.data(), 1, bytes, f);
    return std::fclose(f) == 0;
}

// One client started on a w x h screen.
struct ShotTable {
    // Members are built in declaration order, so client, declared last, sees a complete platform;
    // formLoad runs in the body, after all of them exist.
    ShotTable(int width, int height) : w(width), h(height), process(realProcess, {width, height}) { client.formLoad(); }

    // Paints the main form from scratch into a new w x h buffer on each call, whatever the window
    // shows.
    Pixels render() {
        Pixels px(static_cast<std::size_t>(w) * h);
        platform::win32::FormHost::render(client.mainForm, w, h, px.data());
        return px;
    }
    bool shoot(const std::string& path) { return writeBmp(path, w, h, render()); }

    // Four seated players and a hand's wall built, the compass facing the own seat.
    void layWall() {
        const char* names[4] = {"zhang", "李四", "王五", "赵六"};
        for (int v = 0; v < 4; ++v) {
            // find may return null; a missing control is skipped rather than dereferenced.
            if (auto* nid = client.mainForm.find("Nid", v)) nid->setCaption(names[v]);
            if (auto* cash = client.mainForm.find("Cash", v)) cash->setCaption("金币: 12000");
        }
        // The seat is set before the resets and shows below run.
        client.table.custom[0].seat = 2;
        table::resetHandDisplay(client);
        link::resetTableForHand(client);
        table::showCompass(client);
        table::showWallBuilding(client);
    }

    int w, h;
    platform::win32::Win32Clock clock;
    platform::win32::Win32Socket socket;
    platform::win32::Win32Process realProcess;
    ShotProcess process;
    platform::win32::Win32Codec codec;
    // codec is declared just above, so it already exists when ini is built with it.
    platform::win32::Win32Ini ini{codec};
    platform::win32::Win32Files files;
    platform::win32::Win32Hall hall;
    Silent sound;
    platform::win32::Win32Resources resources;
    platform::win32::Win32PictureDecoder pictures;
    platform::win32::StandInComponents components{process};
    // Holds the members declared above; any of them moved below this line would be handed to the
    // platform before being built.
    platform::Platform platform{clock, socket, process,   codec,    ini,       files,
                                hall,  sound,  resources, pictures, components};
    link::Client client{platform};
};

}  // namespace mj::shots
