// sim_sound.cpp: the recording sound device.
#include "platform/sim/sim_sound.h"

namespace mj::platform::sim {

// Records "init" or "init failed" according to `available` and makes `initialised` match it. The
// window is stored even when init fails. createMain and playEffect check `initialised`, so a test
// that clears `available` before init makes both of them fail.
bool SimSoundDevice::init(std::uintptr_t boundTo) {
    log.push_back(available ? "init" : "init failed");
    initialised = available;
    window = boundTo;
    return available;
}

// With `failRelease` set, the call returns false before touching the buffer, so `main` survives. A
// release with no main buffer succeeds and logs nothing.
bool SimSoundDevice::releaseMain() {
    if (failRelease) {
        log.push_back("release main failed");
        return false;
    }
    if (main) log.push_back("release main " + main->file);
    main.reset();
    return true;
}

// Fails when the device was never initialised or the path is not in `files`, and leaves any
// existing main buffer as it was. On success it replaces that buffer without logging a release.
bool SimSoundDevice::createMain(const std::string& wavePath) {
    if (!initialised || files.count(wavePath) == 0) {
        log.push_back("create main failed " + wavePath);
        return false;
    }
    log.push_back("create main " + wavePath);
    main = Buffer{wavePath};
    return true;
}

bool SimSoundDevice::playMain(bool loop) {
    if (!main) return false;
    main->playing = true;
    main->looping = loop;
    log.push_back(loop ? "play main loop" : "play main once");
    return true;
}

bool SimSoundDevice::stopMain() {
    if (failStop) {
        log.push_back("stop main failed");
        return false;
    }
    // With no main buffer the call succeeds and logs nothing. Otherwise the position goes back to
    // 0, which is the rewind.
    if (!main) return true;
    main->playing = false;
    main->position = 0;
    log.push_back("stop main");
    return true;
}

bool SimSoundDevice::setMainVolume(long hundredthsDb) {
    if (failVolume) {
        log.push_back("volume main failed");
        return false;
    }
    if (!main) return true;
    main->volume = hundredthsDb;
    log.push_back("volume main " + std::to_string(hundredthsDb));
    return true;
}

bool SimSoundDevice::playEffect(int slot, const std::string& wavePath, long hundredthsDb) {
    // An out-of-range slot returns false before anything is logged or cleared.
    if (slot < 0 || slot > 3) return false;
    auto& buffer = effects[static_cast<std::size_t>(slot)];
    // The slot is emptied before the file check, so a failed create leaves it empty. For example,
    // slot 1 with "c.wav" at -300 logs "effect 1 volume -300" and then "effect 1 play c.wav".
    buffer.reset();
    const std::string name = "effect " + std::to_string(slot);
    if (!initialised || files.count(wavePath) == 0) {
        log.push_back(name + " create failed " + wavePath);
        return false;
    }
    buffer = Buffer{wavePath};
    buffer->volume = hundredthsDb;
    log.push_back(name + " volume " + std::to_string(hundredthsDb));
    buffer->playing = true;
    log.push_back(name + " play " + wavePath);
    return true;
}

}  // namespace mj::platform::sim
