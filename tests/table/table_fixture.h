// table_fixture.h: a client on the in-memory platform whose resources hold a
// tiny picture under every number the table uses, so each control's picture
// tells which resource it came from.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/client.h"
#include "platform/sim/sim_platform.h"
#include "support/client_test.h"
#include "table/tiles.h"

namespace mj::test {

// A 1 x 1 GIF.
inline std::string tinyGif() {
    const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                   0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                   0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The tiny picture under every resource number the table uses.
inline void addTablePictures(platform::sim::SimPlatform& sim) {
    for (int id = 101; id <= 1052; ++id) {
        if (id == 865) continue;  // the tool-button table names one that does not exist
        sim.resources.add(id, "GIF", tinyGif());
    }
}

// The files played once on the main buffer since the device's log had `from`
// lines, by file name.
inline std::vector<std::string> soundsPlayedSince(const platform::sim::SimSoundDevice& sound, std::size_t from) {
    std::vector<std::string> names;
    const auto& log = sound.log;
    for (std::size_t i = from; i + 1 < log.size(); ++i) {
        if (log[i].rfind("create main ", 0) == 0 && log[i + 1] == "play main once")
            names.push_back(log[i].substr(log[i].find_last_of('\\') + 1));
    }
    return names;
}

class TableFixture : public ClientTest {
protected:
    static std::string tinyGif() { return test::tinyGif(); }

    void SetUp() override {
        addTablePictures(sim);
        ClientTest::SetUp();
    }

    // Builds the client and runs its start-up on a screen of w x h pixels.
    void startOn(int w, int h) {
        sim.process.screen = {w, h};
        client.emplace(sim.platform);
        sim.process.commandLineText = "zhang$pw$127.0.0.1$9000$房间$0$$0$$$0$$$0$0$";
        try {
            client->formLoad();
        } catch (const platform::ProcessEnded& e) {
            FAIL() << "start-up ended the process with " << e.exitCode;
        }
    }

    link::Client& c() { return *client; }
    int zOf(const ui::Control& x) { return x.parent()->zIndexOf(x); }
    // The front and the back of the table's images and labels: a raised or
    // lowered tile goes there, under the table's windows (the video strips
    // and viewers, the chat box, the message strip) whatever it is raised
    // over.
    const ui::Control* frontImage() {
        const auto kids = c().pic1->children();
        const auto it = std::find_if(kids.rbegin(), kids.rend(), [](const ui::Control* x) { return x->windowless(); });
        return it == kids.rend() ? nullptr : *it;
    }
    const ui::Control* backImage() { return c().pic1->children().front(); }
};

}  // namespace mj::test
