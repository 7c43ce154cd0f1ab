// sound_playback_test.cpp: the sound file table, the error rules of the
// playback procedures and the voice names, checked on the recording device.
#include "link/sound_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/sim/sim_sound.h"

namespace mj::link {
namespace {

using platform::sim::SimSoundDevice;

// The game folder handed to loadSoundPaths. The expected paths below keep its "..", so the names
// are joined as text and never resolved.
const std::string Folder = "C:\\game\\mj";
// Where every sound table entry is expected: Folder followed by "\..\common\music\", built by
// plain text joining.
const std::string Music = "C:\\game\\mj\\..\\common\\music\\";

TEST(LoadSoundPaths, FillsTheTableEntriesAndTheVoiceFolder) {
    SoundState s;
    loadSoundPaths(s, Folder);
    // Each pair is a table index and its file name. Indexes 0 and 7 lie inside the filled range
    // yet stay empty, as the next loops check.
    const std::pair<int, const char*> expected[] = {{1, "majiang.wav"}, {2, "dapai.wav"}, {3, "qupai.wav"},
                                                    {4, "xipai.wav"},   {5, "zhise.wav"}, {6, "tishi.wav"},
                                                    {8, "lianlai.wav"}};
    for (const auto& [entry, file] : expected) EXPECT_EQ(s.soundFile[static_cast<std::size_t>(entry)], Music + file);
    // Unused indexes, including ones past the last filled entry, must hold empty names, so looking
    // up an unset sound gives "" and not a path.
    for (std::size_t i : {0u, 7u, 9u, 100u}) EXPECT_TRUE(s.soundFile[i].empty()) << i;
    EXPECT_EQ(s.voiceDir, "C:\\game\\mj\\..\\common\\mj\\");
}

// Each test starts with three files the simulated device can open, sound initialised and the
// device log cleared, so a test's log holds only its own calls.
struct SoundPlayback : ::testing::Test {
    SimSoundDevice device;
    SoundState state;
    std::string music, voice;
    void SetUp() override {
        loadSoundPaths(state, Folder);
        music = state.soundFile[SoundMusic];
        voice = state.voiceDir + "v00101345.wav";
        // Only these paths load on the simulated device. Any other name fails to open, which is
        // how MissingFileLeavesSilenceAndSoundOn gets its missing file.
        device.files = {music, voice, state.soundFile[SoundDiscard]};
        initDirectSound(state, device, 0);
        device.log.clear();
    }
};

// With no device, initDirectSound must not stop the client. It only records that sound is off.
TEST_F(SoundPlayback, NoDeviceSwitchesSoundOffAndTheClientGoesOn) {
    SimSoundDevice none;
    none.available = false;
    SoundState s;
    initDirectSound(s, none, 0);
    EXPECT_FALSE(s.soundOn);
}

TEST_F(SoundPlayback, AVoiceStopsTheMusicForGood) {
    // The music starts looping and is set to the top volume, 3000, which the device receives as 0.
    // The voice then replaces it in the single main buffer.
    playWave(state, device, music, true);
    setWaveVolume(state, device, 3000);
    playWave(state, device, voice, false);
    // The music's buffer is released before the voice's buffer is created, and the log ends with
    // the voice played once. No step brings the music back.
    const std::vector<std::string> expected = {"create main " + music,  "play main loop",       "volume main 0",
                                               "release main " + music, "create main " + voice, "play main once"};
    EXPECT_EQ(device.log, expected);
    ASSERT_TRUE(device.main);
    EXPECT_FALSE(device.main->looping);
}

TEST_F(SoundPlayback, MissingFileLeavesSilenceAndSoundOn) {
    playWave(state, device, music, true);
    // A file that will not load still costs the old main buffer, which is released first. It is
    // not a device error, so soundOn stays true.
    playWave(state, device, Music + "nothere.wav", false);
    EXPECT_FALSE(device.main);
    EXPECT_TRUE(state.soundOn);
}

TEST_F(SoundPlayback, DeviceErrorsSwitchSoundOff) {
    struct Case {
        const char* name;
        // Pointer to the fault flag that each case arms on its own device, set through d.*c.fault.
        bool SimSoundDevice::*fault;
        void (*act)(SoundState&, SimSoundDevice&, const std::string&);
    };
    const Case cases[] = {
        {"release before play", &SimSoundDevice::failRelease,
         [](SoundState& s, SimSoundDevice& d, const std::string& f) { playWave(s, d, f, false); }},
        {"stop", &SimSoundDevice::failStop,
         [](SoundState& s, SimSoundDevice& d, const std::string&) { stopWave(s, d); }},
        {"volume", &SimSoundDevice::failVolume,
         [](SoundState& s, SimSoundDevice& d, const std::string&) { setWaveVolume(s, d, 3000); }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh device and state, so a soundOn that one case turned off cannot
        // make the next case pass.
        SimSoundDevice d;
        d.files = {music, voice};
        SoundState s;
        initDirectSound(s, d, 0);
        playWave(s, d, music, true);
        // The fault is armed only after the music plays. The music's setup therefore succeeds, and
        // only the case's own action meets the failing call.
        d.*c.fault = true;
        c.act(s, d, voice);
        EXPECT_FALSE(s.soundOn) << c.name;
    }
    // A failed release leaves the old buffer and creates nothing new.
    SimSoundDevice d;
    d.files = {music, voice};
    SoundState s;
    initDirectSound(s, d, 0);
    playWave(s, d, music, true);
    d.failRelease = true;
    playWave(s, d, voice, false);
    // The failed release leaves the music, not the voice, as the main buffer.
    EXPECT_EQ(d.main->file, music);
}

TEST_F(SoundPlayback, VolumeOutsideTheRangeChangesNothing) {
    playWave(state, device, music, true);
    struct Case {
        long volume;
        long expected;
    };
    // Volumes 1 to 3000 map to the volume minus 3000, so 1 gives -2999 and 3000 gives 0. The
    // values 0, 3001 and -1 are refused and leave the -3000 the music started with. They come
    // first so that they show this starting level.
    for (const Case c : {Case{0, -3000}, Case{3001, -3000}, Case{-1, -3000}, Case{3000, 0}, Case{1, -2999}}) {
        setWaveVolume(state, device, c.volume);
        EXPECT_EQ(device.main->volume, c.expected) << c.volume;
    }
    EXPECT_TRUE(state.soundOn);
}

// With no main buffer yet, stop and volume return without touching the device. So even armed
// faults neither switch sound off nor write to the log.
TEST_F(SoundPlayback, NothingToStopOrTurnDownIsNoError) {
    device.failStop = device.failVolume = true;
    stopWave(state, device);
    setWaveVolume(state, device, 3000);
    EXPECT_TRUE(state.soundOn);
    EXPECT_TRUE(device.log.empty());
}

TEST_F(SoundPlayback, EffectSlotsAreIndependentAndQuietFromTheStart) {
    playWave(state, device, music, true);
    // Effect slots play beside the main buffer: the looping music keeps playing while slots 1 and
    // 2 each hold their own sound.
    EXPECT_TRUE(playEffectWave(device, voice, 1));
    playEffectWave(device, state.soundFile[SoundDiscard], 2);
    EXPECT_TRUE(device.effects[1]->playing);
    EXPECT_TRUE(device.effects[2]->playing);
    EXPECT_TRUE(device.main->playing);
    // Loading into a busy slot replaces that slot's sound.
    playEffectWave(device, state.soundFile[SoundDiscard], 1);
    EXPECT_EQ(device.effects[1]->file, state.soundFile[SoundDiscard]);
    // the volume is set before the voice starts, never after
    const auto at = [&](const std::string& line) { return std::find(device.log.begin(), device.log.end(), line); };
    EXPECT_LT(at("effect 1 volume -800"), at("effect 1 play " + voice));
    const auto before = device.log.size();
    // Slots 4 and -1 are refused before any device call, so the log keeps its length.
    EXPECT_FALSE(playEffectWave(device, voice, 4));
    EXPECT_FALSE(playEffectWave(device, voice, -1));
    EXPECT_EQ(device.log.size(), before);
}

// ------------------------------------------------------------ voice names

TEST(VoiceNames, ComposedAsTheTableAndClaimsNameThem) {
    SoundState s;
    loadSoundPaths(s, Folder);
    // The discard name is "v", both codes, both numbers, then the tile's two digits. For the man's
    // 筒 5 that is "v", "00", "10", 1, 3, 4, 5.
    const VoiceId man{"00", "10", 1, 3};
    const VoiceId woman{"00", "10", 0, 2};
    const std::string dir = s.voiceDir;
    EXPECT_EQ(discardVoiceFile(s, man, 0x85), dir + "v00101345.wav");    // 筒 5: suit 8 spoken as 4
    EXPECT_EQ(discardVoiceFile(s, man, 0x43), dir + "v00101383.wav");    // 萬 3: suit 4 spoken as 8
    EXPECT_EQ(discardVoiceFile(s, woman, 0x15), dir + "v00100215.wav");  // 红中
    // Suit 2 keeps its digit, so 0x29 is spoken as 2 and 9.
    EXPECT_EQ(discardVoiceFile(s, man, 0x29), dir + "v00101329.wav");
    // A claim adds two digits after the id: 02 for peng, 03 for a single gang and 09 for hu.
    EXPECT_EQ(claimVoiceFile(s, man, OpPeng), dir + "v00101302.wav");
    EXPECT_EQ(claimVoiceFile(s, man, OpSingleGang), dir + "v00101303.wav");
    EXPECT_EQ(claimVoiceFile(s, woman, OpHu), dir + "v00100209.wav");
    // A quick phrase adds "00", the list number, "0" and the phrase number. List 2 phrase 3 gives
    // 00203, and list 1 phrase 12 gives 001012.
    EXPECT_EQ(phraseVoiceFile(s, man, 2, 3), dir +
                                                 "v001013"
                                                 "00203.wav");
    EXPECT_EQ(phraseVoiceFile(s, man, 1, 12), dir +
                                                  "v001013"
                                                  "001012.wav");
}

// Server-supplied codes must not lead out of the voice folder.
TEST(VoiceNames, NoFileForAnythingTheNamesCannotHold) {
    SoundState s;
    loadSoundPaths(s, Folder);
    // Each id breaks one rule: path parts, separators, a drive colon, a second code of nine
    // characters, an embedded NUL, a byte above ASCII, -1 or 256 in the third field, or 1000 in
    // the fourth.
    const VoiceId bad[] = {
        {"..\\..", "10", 1, 3}, {"00", "..", 1, 3},        {"00", "a/b", 1, 3},
        {"0:", "10", 1, 3},     {"00", "123456789", 1, 3}, {"00", std::string("1\0", 2), 1, 3},
        {"0\xE4", "10", 1, 3},  {"00", "10", -1, 3},       {"00", "10", 256, 3},
        {"00", "10", 1, 1000},
    };
    for (const VoiceId& id : bad) {
        EXPECT_FALSE(isSafeVoiceId(id)) << id.voiceCode1 << "|" << id.voiceCode2;
        // The composed name is refused as well as the check, so no caller can build a path from
        // these ids.
        EXPECT_FALSE(discardVoiceFile(s, id, 0x11)) << id.voiceCode1 << "|" << id.voiceCode2;
    }
    // Letters of either case and digits pass, and a second code of eight characters is still
    // allowed.
    const VoiceId ok{"AB12cd", "12345678", 2, 3};
    EXPECT_TRUE(discardVoiceFile(s, ok, 0x11));
    const VoiceId man{"00", "10", 1, 3};
    // These tiles have no voice. 0x18 is rank 8 of suit 1, which only has ranks 1 to 7. 0x10 and
    // 0x30 have rank 0, 0x2A has rank 10, and 0x31 and 0xF1 are suits with no voices.
    for (TileCode t : {0x00, 0x18, 0x10, 0x2A, 0x31, 0x30, 0xF1}) EXPECT_FALSE(discardVoiceFile(s, man, t)) << int(t);
    // A pass has no spoken claim.
    EXPECT_FALSE(claimVoiceFile(s, man, OpPass));
    // Only phrase lists 1 and 2 exist, and phrase numbers 0 and 256 are out of range.
    for (auto [list, n] : {std::pair{0, 1}, {3, 1}, {1, 0}, {2, 256}}) EXPECT_FALSE(phraseVoiceFile(s, man, list, n));
}

#ifdef MJ_COMMON_DIR
// Every voice the table, the claims and the quick phrases ask for, in the
// three voice styles the seats end up with, is among the generated files.
TEST(VoiceNames, EveryComposedVoiceExists) {
    namespace fs = std::filesystem;
    SoundState s;
    // Points at the generated files directly, so loadSoundPaths is not needed.
    s.voiceDir = std::string(MJ_COMMON_DIR) + "/mj/";
    const VoiceId styles[] = {{"00", "10", 0, 2}, {"00", "10", 1, 3}, {"00", "30", 1, 3}};
    std::vector<std::string> names;
    for (const VoiceId& id : styles) {
        // Suit 1 has ranks 1 to 7 and the other suits have 1 to 9. The tile code puts the suit in
        // the high nibble, so 8 << 4 | 5 is 0x85.
        for (int suit : {1, 2, 4, 8})
            for (int rank = 1; rank <= (suit == 1 ? 7 : 9); ++rank)
                names.push_back(*discardVoiceFile(s, id, static_cast<TileCode>(suit << 4 | rank)));
        for (ClaimOp op : {OpChi, OpPeng, OpMingGang, OpAnGang, OpSingleGang, OpHu})
            names.push_back(*claimVoiceFile(s, id, op));
        for (int list : {1, 2})
            for (int n = 1; n <= 8; ++n) names.push_back(*phraseVoiceFile(s, id, list, n));
    }
    for (const std::string& n : names) EXPECT_TRUE(fs::exists(n)) << n;
    // The seven music files are checked by name in the music folder.
    for (const char* music : {"majiang", "dapai", "qupai", "xipai", "zhise", "tishi", "lianlai"})
        EXPECT_TRUE(fs::exists(std::string(MJ_COMMON_DIR) + "/music/" + music + ".wav")) << music;
}
#endif

}  // namespace
}  // namespace mj::link
