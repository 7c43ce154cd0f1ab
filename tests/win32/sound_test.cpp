// sound_test.cpp: music, effects and voices through real DirectSound. Under
// Wine this needs a sound device; the test run gives ALSA a null device
// (~/.asoundrc "pcm.!default { type null }").
#include "platform/win32/win32_sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/client.h"
#include "link/sound_playback.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_picture_decoder.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"
#include "shell/shell_windows.h"
#include "no_link_process.h"

namespace mj::platform::win32 {
namespace {

std::string tempFolder() {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, buf);
    std::string path;
    for (DWORD i = 0; i < n; ++i) path.push_back(static_cast<char>(buf[i]));  // ASCII under Wine
    return path;
}

void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::vector<char>& out, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// An 11025 Hz square wave of the given length, mono 16-bit unless told.
std::string writeWave(const std::string& name, int milliseconds, std::uint16_t channels = 1, std::uint16_t bits = 16) {
    const std::uint32_t frames = 11025u * static_cast<std::uint32_t>(milliseconds) / 1000u;
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    std::vector<char> f;
    f.insert(f.end(), {'R', 'I', 'F', 'F'});
    put32(f, 36 + frames * block);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(f, 16);
    put16(f, 1);
    put16(f, channels);
    put32(f, 11025);
    put32(f, 11025 * block);
    put16(f, block);
    put16(f, bits);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    put32(f, frames * block);
    for (std::uint32_t i = 0; i < frames * channels; ++i) {
        const bool high = (i / channels / 20) % 2 != 0;
        if (bits == 8)
            f.push_back(static_cast<char>(high ? 0xA0 : 0x60));
        else
            put16(f, high ? 0x2000 : 0xE000);
    }
    // One file per process: tests may run side by side.
    const std::string path = tempFolder() + std::to_string(GetCurrentProcessId()) + "_" + name;
    std::ofstream(path, std::ios::binary).write(f.data(), static_cast<std::streamsize>(f.size()));
    return path;
}

// The capabilities a buffer was asked for, without where the system put it.
unsigned long askedFlags(const Win32SoundDevice::BufferStatus& s) {
    return s.flags & ~static_cast<unsigned long>(DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER);
}

// A window of the test's own stands for the main window.
struct Win32Sound : ::testing::Test {
    HWND window = CreateWindowExW(0, L"STATIC", L"mjtest sound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    Win32SoundDevice device;
    link::SoundState state;
    std::string music = writeWave("mjtest_music.wav", 2000);
    std::string voice = writeWave("mjtest_voice.wav", 1500);
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        link::initDirectSound(state, device, reinterpret_cast<std::uintptr_t>(window));
        ASSERT_TRUE(state.soundOn) << "no DirectSound device (give ALSA a null device under Wine)";
    }
    void TearDown() override { DestroyWindow(window); }
};

// Without global focus the system plays the client's sounds only while the
// window the device is bound to is active: hidden behind the hall or by the
// boss key, the music and the voices are silent.
TEST_F(Win32Sound, BuffersFollowTheFocusOfTheWindowTheDeviceIsBoundTo) {
    EXPECT_EQ(device.boundWindow(), window);
    link::playWave(state, device, music, true);
    ASSERT_TRUE(link::playEffectWave(device, voice, 2));
    const auto main = device.mainStatus();
    const auto effect = device.effectStatus(2);
    EXPECT_EQ(askedFlags(main), static_cast<unsigned long>(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D));
    EXPECT_EQ(askedFlags(effect),
              static_cast<unsigned long>(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY));
    for (const auto& s : {main, effect}) EXPECT_EQ(s.flags & DSBCAPS_GLOBALFOCUS, 0u);
}

// The main buffer takes part in 3D sound, which needs one channel: a stereo
// wave (one the player put in the shared folder) still plays there, mixed
// down; the quick-phrase voices keep both channels.
TEST_F(Win32Sound, StereoWavesPlayOnEveryBuffer) {
    struct Case {
        const char* what;
        std::uint16_t channels, bits;
    };
    for (const Case c : {Case{"mono 16-bit", 1, 16}, Case{"stereo 16-bit", 2, 16}, Case{"stereo 8-bit", 2, 8}}) {
        const std::string file = writeWave("mjtest_format.wav", 500, c.channels, c.bits);
        link::playWave(state, device, file, false);
        const auto main = device.mainStatus();
        EXPECT_TRUE(main.playing) << c.what;
        EXPECT_EQ(main.channels, 1u) << c.what;
        EXPECT_EQ(askedFlags(main), static_cast<unsigned long>(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D)) << c.what;
        EXPECT_TRUE(link::playEffectWave(device, file, 0)) << c.what;
        EXPECT_EQ(device.effectStatus(0).channels, c.channels) << c.what;
        EXPECT_TRUE(state.soundOn) << c.what;
    }
}

TEST(Win32SoundMixDown, EachFrameIsTheMeanOfItsTwoSamples) {
    struct Case {
        const char* what;
        unsigned width;
        std::vector<std::uint8_t> stereo, mono;
    };
    const Case cases[] = {
        {"8-bit, unsigned around 128", 1, {0x00, 0xFF, 0x90, 0xB0, 0x10, 0x30}, {0x80, 0xA0, 0x20}},
        {"16-bit",
         2,
         {0xE8, 0x03, 0xB8, 0x0B, 0x18, 0xFC, 0x48, 0xF4, 0xFF, 0x7F, 0xFF, 0x7F},
         {0xD0, 0x07, 0x30, 0xF8, 0xFF, 0x7F}},  // 1000|3000, -1000|-3000, 32767|32767
        {"16-bit extremes", 2, {0x00, 0x80, 0xFF, 0x7F}, {0x00, 0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(mixDownToMono(c.stereo, c.width), c.mono) << c.what;
}

TEST_F(Win32Sound, AVoiceCutsOffTheLoopingMusicForGood) {
    link::playWave(state, device, music, true);
    link::setWaveVolume(state, device, 3000);
    auto s = device.mainStatus();
    EXPECT_TRUE(s.playing);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.volume, 0);
    link::playWave(state, device, voice, false);
    s = device.mainStatus();
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.looping);
    EXPECT_TRUE(state.soundOn);
}

TEST_F(Win32Sound, VolumeRange) {
    link::playWave(state, device, music, true);
    struct Case {
        long volume;
        long expected;
    };
    // out-of-range values leave the last valid setting
    for (const Case c : {Case{0, -3000}, Case{3001, -3000}, Case{-1, -3000}, Case{1500, -1500}, Case{3000, 0}}) {
        link::setWaveVolume(state, device, c.volume);
        EXPECT_EQ(device.mainStatus().volume, c.expected) << c.volume;
    }
    link::stopWave(state, device);
    const auto s = device.mainStatus();
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.position, 0u);
    EXPECT_TRUE(state.soundOn);
}

TEST_F(Win32Sound, UnusableFilesLeaveSilenceNotAnError) {
    const std::string notWave = tempFolder() + "mjtest_not.wav";
    std::ofstream(notWave, std::ios::binary) << "RIFF....WAVEjunkjunkjunk";
    const std::string threeChannels = writeWave("mjtest_three.wav", 200, 3);
    for (const std::string& file : {tempFolder() + "mjtest_missing.wav", notWave, threeChannels}) {
        link::playWave(state, device, music, true);
        link::playWave(state, device, file, false);
        EXPECT_FALSE(device.mainStatus().exists) << file;
        EXPECT_TRUE(state.soundOn) << file;
    }
}

TEST_F(Win32Sound, EffectSlotsPlayTogetherAtMinus8Db) {
    link::playWave(state, device, music, true);
    link::playEffectWave(device, voice, 1);
    link::playEffectWave(device, voice, 2);
    for (int slot : {1, 2}) {
        const auto s = device.effectStatus(slot);
        EXPECT_TRUE(s.playing) << slot;
        EXPECT_EQ(s.volume, -800) << slot;
    }
    EXPECT_TRUE(device.mainStatus().playing) << "effects do not touch the main buffer";
    link::playEffectWave(device, music, 1);  // replaces the voice on slot 1, from the start
    EXPECT_TRUE(device.effectStatus(1).playing);
    link::playEffectWave(device, voice, 4);
    link::playEffectWave(device, voice, -1);
    EXPECT_FALSE(device.effectStatus(0).exists);
    EXPECT_FALSE(device.effectStatus(3).exists);
}

// Notes whether the window it is bound to was shown at that moment.
class WatchedSound : public Win32SoundDevice {
public:
    bool init(std::uintptr_t window) override {
        shownAtInit = IsWindowVisible(reinterpret_cast<HWND>(window)) != FALSE;
        return Win32SoundDevice::init(window);
    }
    bool shownAtInit = true;
};

// Start-up as the program runs it: the window host handed over, then the
// client started. The device is bound to the main window, made hidden before
// the music starts and shown at the end of start-up.
TEST(Win32SoundStartUp, TheDeviceIsBoundToTheMainWindow) {
    const std::string folder = tempFolder() + "mjtest_startup_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    WatchedSound sound;
    StartedClient started(folder, sound);
    link::Client& client = started.client;
    FormHost& host = started.host;

    const HWND main = host.windowOf(client.mainForm);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(client.link.sound.soundOn) << "no DirectSound device (give ALSA a null device under Wine)";
    EXPECT_EQ(sound.boundWindow(), main);
    EXPECT_FALSE(sound.shownAtInit);
    EXPECT_TRUE(IsWindowVisible(main));
}

#ifdef MJ_COMMON_DIR
// The generated shared folder holds playable waves for every sound table entry.
TEST_F(Win32Sound, OurSoundFilesPlay) {
    link::loadSoundPaths(state, std::string(MJ_COMMON_DIR) + "\\..\\bin");
    for (int entry : {1, 2, 3, 4, 5, 6, 8}) {
        ASSERT_TRUE(device.createMain(state.soundFile[static_cast<std::size_t>(entry)]))
            << state.soundFile[static_cast<std::size_t>(entry)];
    }
    const link::VoiceId man{"00", "10", 1, 3};
    const auto discard = link::discardVoiceFile(state, man, 0x85);
    ASSERT_TRUE(discard);
    EXPECT_TRUE(device.createMain(*discard)) << *discard;
}
#endif

}  // namespace
}  // namespace mj::platform::win32
