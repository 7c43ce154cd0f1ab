// sound_playback.cpp: sound file table, device set-up and playback.
#include "link/sound_playback.h"

namespace mj::link {
namespace {

constexpr long EffectVolume = -800;  // quick-phrase voices sit under the table sounds
// A code of 9 characters fails isSafeCode, while an empty code passes because the loop then has
// nothing to reject.
constexpr std::size_t MaxVoiceCode = 8;

// These are plain ASCII range tests, so the result never depends on the locale, and every byte of
// a multibyte character fails.
bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Allowing only letters and digits keeps path separators, dots and drive colons out of the file
// name that voiceFile builds.
bool isSafeCode(std::string_view code) {
    if (code.size() > MaxVoiceCode) return false;
    for (char c : code)
        if (!isAsciiAlnum(c)) return false;
    return true;
}

}  // namespace

// Paths are joined as plain strings, so a folder X gives X\..\common\music\dapai.wav. Entries 0, 7
// and 9 to 100 stay empty.
void loadSoundPaths(SoundState& state, std::string_view programFolder) {
    const std::string folder(programFolder);
    const std::string music = folder + "\\..\\common\\music\\";
    state.soundFile[SoundMusic] = music + "majiang.wav";
    state.soundFile[SoundDiscard] = music + "dapai.wav";
    state.soundFile[SoundDeal] = music + "qupai.wav";
    state.soundFile[SoundShuffle] = music + "xipai.wav";
    state.soundFile[SoundDice] = music + "zhise.wav";
    state.soundFile[SoundPrompt] = music + "tishi.wav";
    state.soundFile[SoundLianLai] = music + "lianlai.wav";
    state.voiceDir = folder + "\\..\\common\\mj\\";
}

void initDirectSound(SoundState& state, platform::SoundDevice& device, std::uintptr_t window) {
    if (!device.init(window)) state.soundOn = false;
}

// The old main sound is released first. If that fails, sound is switched off and nothing new
// plays. soundOn itself is never read here.
void playWave(SoundState& state, platform::SoundDevice& device, const std::string& file, bool loop) {
    if (device.hasMain() && !device.releaseMain()) {
        state.soundOn = false;
        return;
    }
    if (!device.createMain(file)) return;
    (void)device.playMain(loop);  // a failed start is not an error: nothing is heard
}

void stopWave(SoundState& state, platform::SoundDevice& device) {
    if (device.hasMain() && !device.stopMain()) state.soundOn = false;
}

// Subtracting FullVolume maps the scale to device values: 3000 gives 0, 1500 gives -1500 and 0
// gives -3000.
void setWaveVolume(SoundState& state, platform::SoundDevice& device, long volume) {
    if (!device.hasMain() || volume < QuietestVolume || volume > FullVolume) return;
    if (!device.setMainVolume(volume - FullVolume)) state.soundOn = false;
}

// Slots such as -1 or 4 return false without reaching the device, and no SoundState is touched
// here.
bool playEffectWave(platform::SoundDevice& device, const std::string& file, int slot) {
    if (slot < 0 || slot > 3) return false;
    return device.playEffect(slot, file, EffectVolume);
}

bool isSafeVoiceId(const VoiceId& id) {
    return isSafeCode(id.voiceCode1) && isSafeCode(id.voiceCode2) && id.sex >= 0 && id.sex <= 255 && id.voiceSex >= 0 &&
           id.voiceSex <= 255;
}

// Codes and numbers are joined with no separator: codes "ab" and "c", sex 1, voice sex 0 and
// suffix "01.wav" give voiceDir followed by "vabc1001.wav".
std::optional<std::string> voiceFile(const SoundState& state, const VoiceId& id, std::string_view suffix) {
    if (!isSafeVoiceId(id)) return std::nullopt;
    std::string name = state.voiceDir;
    name += 'v';
    name += id.voiceCode1;
    name += id.voiceCode2;
    name += std::to_string(id.sex);
    name += std::to_string(id.voiceSex);
    name += suffix;
    return name;
}

std::optional<std::string> discardVoiceFile(const SoundState& state, const VoiceId& id, TileCode tile) {
    if (!isValidTile(tile)) return std::nullopt;
    int suit = tileSuitBit(tile);
    // Suit bit 8 is written as 4 and bit 4 as 8, and other bits pass unchanged. So suit 8 with
    // rank 5 gives the suffix "45.wav".
    if (suit == 4)
        suit = 8;
    else if (suit == 8)
        suit = 4;
    return voiceFile(state, id, std::to_string(suit) + std::to_string(tileRank(tile)) + ".wav");
}

// OpPass, and any value outside the listed cases, falls through to no file.
std::optional<std::string> claimVoiceFile(const SoundState& state, const VoiceId& id, ClaimOp op) {
    switch (op) {
    case OpChi:
        return voiceFile(state, id, "01.wav");
    case OpPeng:
        return voiceFile(state, id, "02.wav");
    case OpMingGang:
    case OpAnGang:
    case OpSingleGang:
        return voiceFile(state, id, "03.wav");
    case OpHu:
        return voiceFile(state, id, "09.wav");
    case OpPass:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> phraseVoiceFile(const SoundState& state, const VoiceId& id, int list, int number) {
    if ((list != 1 && list != 2) || number < 1 || number > 255) return std::nullopt;
    // The number is not padded: list 2 with number 7 gives "00207.wav", and list 1 with number 12
    // gives "001012.wav".
    return voiceFile(state, id, (list == 1 ? "0010" : "0020") + std::to_string(number) + ".wav");
}

}  // namespace mj::link
