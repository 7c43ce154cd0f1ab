// win32_sound.cpp: DirectSound 8 playback of PCM wave files.
//
// Under Wine without a sound card DirectSoundCreate8 fails with E_INVALIDARG
// (not DSERR_NODRIVER), so any failure counts as "no device". With ALSA's null
// device everything succeeds and plays about three times faster than real time.
#include "platform/win32/win32_sound.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace mj::platform::win32 {
namespace {

// The main buffer (music, voices, effects) has volume and 3D control; the
// quick-phrase voices volume, pan and frequency. Neither has global focus: the
// system silences them while the main window is hidden or another window is
// active. Nothing reads the play cursor but the tests, so no buffer asks for
// the exact one.
constexpr DWORD MainFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D;
// Effect buffers are stereo-capable because they have no 3D control, so only main buffers are
// mixed down.
constexpr DWORD EffectFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Voices and music are seconds long; a larger "wave" is not ours.
constexpr std::uint32_t MaxWaveBytes = 64u << 20;

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// Reads the whole file in one call. Files that are empty or larger than MaxWaveBytes are refused
// before reading, and a short read fails.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out) {
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart <= MaxWaveBytes;
    if (ok) {
        out.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        ok = ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size();
    }
    CloseHandle(h);
    return ok;
}

// The top byte is widened to 32 bits before the shift so that values of 0x80 and above are not
// shifted into an int's sign bit.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

//   RIFF <size> WAVE, then chunks <id 4> <size 4 LE> <data, padded to even>:
//   "fmt ": format tag (2, 1 = PCM), channels (2), rate (4), bytes/s (4),
//           block align (2), bits (2)
//   "data": the samples
struct Wave {
    WAVEFORMATEX format{};
    const std::uint8_t* samples = nullptr;
    std::uint32_t length = 0;
};

// Walks the chunks after the 12-byte header. A chunk whose stated size runs past the end rejects
// the whole file. A later "data" chunk replaces an earlier one, and a "fmt " chunk shorter than 16
// bytes is ignored. wave.samples points into file, so file must outlive wave.
bool parseWave(const std::vector<std::uint8_t>& file, Wave& wave) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const std::uint8_t* chunk = file.data() + pos;
        const std::uint32_t size = le32(chunk + 4);
        if (size > file.size() - pos - 8) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            wave.format.wFormatTag = le16(chunk + 8);
            wave.format.nChannels = le16(chunk + 10);
            wave.format.nSamplesPerSec = le32(chunk + 12);
            wave.format.nAvgBytesPerSec = le32(chunk + 16);
            wave.format.nBlockAlign = le16(chunk + 20);
            wave.format.wBitsPerSample = le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            wave.samples = chunk + 8;
            wave.length = size;
        }
        // Odd sizes skip one pad byte: a 7-byte chunk advances 8 + 7 + 1 = 16.
        pos += 8 + size + (size & 1);
    }
    // Accepts only PCM with one or two channels and data of at least 4 bytes and at least one
    // whole block.
    return haveFormat && wave.format.wFormatTag == WAVE_FORMAT_PCM && wave.format.nChannels >= 1 &&
           wave.format.nChannels <= 2 && wave.format.nBlockAlign > 0 && wave.samples && wave.length >= 4 &&
           wave.length >= wave.format.nBlockAlign;
}

// A 3D buffer plays one channel: the system refuses a stereo one, so a
// stereo wave is mixed down for it.
bool mixDown(Wave& wave, std::vector<std::uint8_t>& mono) {
    // One channel's sample width, for example block align 4 for 16-bit stereo gives width 2. At
    // 44100 Hz the byte rate becomes 88200.
    const unsigned width = wave.format.nBlockAlign / 2u;
    if (wave.format.nChannels != 2 || width == 0 || width > 4 || wave.format.nBlockAlign != 2 * width) return false;
    mono = mixDownToMono(std::span(wave.samples, wave.length), width);
    wave.format.nChannels = 1;
    wave.format.nBlockAlign = static_cast<WORD>(width);
    wave.format.nAvgBytesPerSec = wave.format.nSamplesPerSec * width;
    // The wave now points into the caller's mono vector, which must stay alive until the buffer is
    // filled.
    wave.samples = mono.data();
    wave.length = static_cast<std::uint32_t>(mono.size());
    return !mono.empty();
}

void release(IDirectSoundBuffer*& buffer) {
    if (!buffer) return;
    buffer->Stop();
    buffer->Release();
    buffer = nullptr;
}

}  // namespace

// Averages left and right per frame. Trailing bytes that do not make up a whole frame are dropped.
std::vector<std::uint8_t> mixDownToMono(std::span<const std::uint8_t> stereo, unsigned sampleBytes) {
    if (sampleBytes == 0 || sampleBytes > 4) return {};
    const std::size_t frames = stereo.size() / (2 * sampleBytes);
    const auto sample = [sampleBytes](const std::uint8_t* p) {
        std::int64_t v = 0;
        for (unsigned i = 0; i < sampleBytes; ++i) v |= std::int64_t{p[i]} << (8 * i);
        // 8-bit samples are unsigned around 128; wider ones are signed little-endian. For a 16-bit
        // 0xFFFE: 65534 xor 32768 = 32766, minus 32768 gives -2.
        if (sampleBytes == 1) return v - 128;
        const std::int64_t sign = std::int64_t{1} << (8 * sampleBytes - 1);
        return (v ^ sign) - sign;
    };
    std::vector<std::uint8_t> mono(frames * sampleBytes);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* in = stereo.data() + f * 2 * sampleBytes;
        // Integer division truncates toward zero, so -3 and 0 average to -1. For 8-bit input, 200
        // and 100 become 72 and -28, average 22, and 150 after re-offsetting.
        std::int64_t v = (sample(in) + sample(in + sampleBytes)) / 2;
        if (sampleBytes == 1) v += 128;
        for (unsigned i = 0; i < sampleBytes; ++i) mono[f * sampleBytes + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return mono;
}

// Buffers are released before the device that created them.
Win32SoundDevice::~Win32SoundDevice() {
    release(main_);
    for (auto& e : effects_) release(e);
    if (device_) device_->Release();
}

// Repeat calls after success do nothing. A window of 0 binds the device to the desktop window. On
// failure device_ stays null, so a later call tries again.
bool Win32SoundDevice::init(std::uintptr_t window) {
    if (device_) return true;
    IDirectSound8* device = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr)) || !device) return false;
    const HWND bound = window ? reinterpret_cast<HWND>(window) : GetDesktopWindow();
    if (FAILED(device->SetCooperativeLevel(bound, DSSCL_PRIORITY))) {
        device->Release();
        return false;
    }
    device_ = device;
    window_ = bound;
    return true;
}

IDirectSoundBuffer* Win32SoundDevice::createBuffer(const std::string& wavePath, DWORD flags) const {
    if (!device_) return nullptr;
    std::vector<std::uint8_t> file;
    Wave wave;
    if (!readFile(wavePath, file) || !parseWave(file, wave)) return nullptr;
    std::vector<std::uint8_t> mono;
    // 3D buffers need mono, so a stereo wave that cannot be mixed down yields no buffer.
    if ((flags & DSBCAPS_CTRL3D) && wave.format.nChannels != 1 && !mixDown(wave, mono)) return nullptr;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    // Rounds down to whole blocks, for example 1003 bytes with block align 4 gives 1000.
    desc.dwBufferBytes = wave.length - wave.length % wave.format.nBlockAlign;
    desc.lpwfxFormat = &wave.format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device_->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return nullptr;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locking the whole buffer can return two regions; together they take the samples in order.
    if (FAILED(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0))) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(p1, wave.samples, n1);
    if (p2) std::memcpy(p2, wave.samples + n1, n2);
    buffer->Unlock(p1, n1, p2, n2);
    return buffer;
}

// Reports whether stopping succeeded; the buffer is released and cleared either way.
bool Win32SoundDevice::releaseMain() {
    if (!main_) return true;
    const HRESULT stopped = main_->Stop();
    main_->Release();
    main_ = nullptr;
    return SUCCEEDED(stopped);
}

// The new buffer is built before the old one is dropped, so a failed load keeps the current sound.
bool Win32SoundDevice::createMain(const std::string& wavePath) {
    IDirectSoundBuffer* buffer = createBuffer(wavePath, MainFlags);
    if (!buffer) return false;
    release(main_);
    main_ = buffer;
    return true;
}

bool Win32SoundDevice::playMain(bool loop) { return main_ && SUCCEEDED(main_->Play(0, 0, loop ? DSBPLAY_LOOPING : 0)); }

// Rewinding means the next playMain starts from the beginning.
bool Win32SoundDevice::stopMain() {
    if (!main_) return true;
    return SUCCEEDED(main_->Stop()) && SUCCEEDED(main_->SetCurrentPosition(0));
}

bool Win32SoundDevice::setMainVolume(long hundredthsDb) {
    if (!main_) return true;
    return SUCCEEDED(main_->SetVolume(hundredthsDb));
}

// Slots 0 to 3. Each call stops and replaces the slot's buffer and reloads the file. If setting
// the volume fails the sound still plays, but the call returns false.
bool Win32SoundDevice::playEffect(int slot, const std::string& wavePath, long hundredthsDb) {
    if (slot < 0 || slot > 3) return false;
    IDirectSoundBuffer*& buffer = effects_[static_cast<std::size_t>(slot)];
    release(buffer);
    buffer = createBuffer(wavePath, EffectFlags);
    if (!buffer) return false;
    const bool volumeSet = SUCCEEDED(buffer->SetVolume(hundredthsDb));
    return SUCCEEDED(buffer->Play(0, 0, 0)) && volumeSet;
}

// Fields whose query fails keep their defaults; a null buffer gives a status with exists false.
Win32SoundDevice::BufferStatus Win32SoundDevice::statusOf(IDirectSoundBuffer* buffer) {
    BufferStatus s;
    if (!buffer) return s;
    s.exists = true;
    DWORD status = 0;
    if (SUCCEEDED(buffer->GetStatus(&status))) {
        s.playing = (status & DSBSTATUS_PLAYING) != 0;
        s.looping = (status & DSBSTATUS_LOOPING) != 0;
    }
    LONG volume = 0;
    if (SUCCEEDED(buffer->GetVolume(&volume))) s.volume = volume;
    DWORD play = 0, write = 0;
    if (SUCCEEDED(buffer->GetCurrentPosition(&play, &write))) s.position = play;
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    if (SUCCEEDED(buffer->GetCaps(&caps))) s.flags = caps.dwFlags;
    WAVEFORMATEX format{};
    if (SUCCEEDED(buffer->GetFormat(&format, sizeof format, nullptr))) s.channels = format.nChannels;
    return s;
}

Win32SoundDevice::BufferStatus Win32SoundDevice::mainStatus() const { return statusOf(main_); }

// Out-of-range slots report the default, non-existing status.
Win32SoundDevice::BufferStatus Win32SoundDevice::effectStatus(int slot) const {
    if (slot < 0 || slot > 3) return {};
    return statusOf(effects_[static_cast<std::size_t>(slot)]);
}

}  // namespace mj::platform::win32
