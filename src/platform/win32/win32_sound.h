// win32_sound.h: the sound device on DirectSound 8: the main buffer and four
// effect buffers, each filled whole from a PCM wave file. The device is bound
// to the main window, so the system mutes it while another window has the focus.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound.h"

namespace mj::platform::win32 {

// Two-channel PCM frames of `sampleBytes` per sample (8-bit unsigned, wider
// signed little-endian) as one channel, each frame the mean of its samples.
std::vector<std::uint8_t> mixDownToMono(std::span<const std::uint8_t> stereo, unsigned sampleBytes);

class Win32SoundDevice : public SoundDevice {
public:
    Win32SoundDevice() = default;
    ~Win32SoundDevice() override;
    Win32SoundDevice(const Win32SoundDevice&) = delete;
    Win32SoundDevice& operator=(const Win32SoundDevice&) = delete;

    // Window 0 binds the device to the desktop's window.
    bool init(std::uintptr_t window) override;
    [[nodiscard]] bool hasMain() const override { return main_ != nullptr; }
    bool releaseMain() override;
    bool createMain(const std::string& wavePath) override;
    bool playMain(bool loop) override;
    bool stopMain() override;
    bool setMainVolume(long hundredthsDb) override;
    bool playEffect(int slot, const std::string& wavePath, long hundredthsDb) override;

    // What the buffers are doing, as DirectSound reports it.
    struct BufferStatus {
        bool exists = false;
        bool playing = false;
        bool looping = false;
        long volume = 0;
        unsigned long position = 0;  // play cursor in bytes
        unsigned long flags = 0;     // the buffer's capabilities (DSBCAPS_*)
        unsigned channels = 0;
    };
    [[nodiscard]] BufferStatus mainStatus() const;
    [[nodiscard]] BufferStatus effectStatus(int slot) const;
    // The window the device was bound to, nullptr before init.
    [[nodiscard]] HWND boundWindow() const { return window_; }

private:
    // A buffer holding the whole wave; nullptr when the file cannot be used.
    IDirectSoundBuffer* createBuffer(const std::string& wavePath, DWORD flags) const;
    static BufferStatus statusOf(IDirectSoundBuffer* buffer);

    HWND window_ = nullptr;
    IDirectSound8* device_ = nullptr;
    IDirectSoundBuffer* main_ = nullptr;
    std::array<IDirectSoundBuffer*, 4> effects_{};
};

}  // namespace mj::platform::win32
