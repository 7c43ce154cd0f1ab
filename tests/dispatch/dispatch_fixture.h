// dispatch_fixture.h: a logged-in client with a recording props plug-in, for
// feeding it server messages.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "link/client_fixture.h"
#include "platform/sim/sim_props_plugin.h"

namespace mj::test {

using RecordingPlugin = platform::sim::FakePropsPlugin;

class RecordingBrowser : public platform::Browser {
public:
    explicit RecordingBrowser(std::vector<std::string>& log) : log_(log) {}
    void navigate(const std::string& url) override { log_.push_back(url); }

private:
    std::vector<std::string>& log_;
};

class DispatchFixture : public ClientFixture {
protected:
    static constexpr SeatBit OwnSeat = 1;
    RecordingPlugin* plugin = nullptr;

    void SetUp() override {
        ClientFixture::SetUp();
        ASSERT_FALSE(start("zhang$pw$127.0.0.1$9000$"));
        sim.socket.acceptConnection();
        ASSERT_FALSE(run(platform::Millis(200)));
        sim.socket.clearSent();
        client->table.custom[0].seat = OwnSeat;
    }

    void loadPlugin() {
        auto p = std::make_unique<RecordingPlugin>();
        plugin = p.get();
        client->props.propDll = std::move(p);
        client->props.propGameDllState = 1;
    }

    // Delivers the message and runs the ticks that dispatch it; the exit code
    // when the process ended.
    std::optional<int> receive(const WireMessage& m) {
        deliver(m);
        return run(platform::Millis(100));
    }

    // A message of that command whose fields are all in range.
    static WireMessage validMessage(int cmd) {
        WireMessage m = message(cmd, OwnSeat);
        setValue(m, 0, 1);                                              // a die, the pass action
        setValue(m, 1, 4);                                              // a die, one round of a deal
        setValue(m, 2, 0x11);                                           // a tile
        setValue(m, 3, 0x11);                                           // a tile
        if (cmd == CmdHandStart) setValue(m, 2, 3), setValue(m, 3, 4);  // dice
        if (cmd == CmdPlayerAction || cmd == CmdHandReveal) setValue(m, 1, 0x11);
        if (cmd == CmdHandReveal) setValue(m, 0, 0x11);
        if (cmd == CmdDealTiles) {
            for (int i = 0; i < 4; ++i) {
                m[16 + 2 * i] = 1;  // rank
                m[17 + 2 * i] = 2;  // suit bit
            }
        }
        return m;
    }

    // The login reply, then the banker's announcement with the session key
    // and the echo bytes a reconnect will send back: a table between hands
    // the client may reconnect to.
    void enterTableWithKey(const std::array<std::uint8_t, 4>& key, std::uint8_t echo0 = 0, std::uint8_t echo1 = 0) {
        WireMessage ok = message(CmdLoginResult);
        setValue(ok, 3, 1);
        ASSERT_FALSE(receive(ok));
        WireMessage status = message(CmdTableStatus, 2);
        setValue(status, 3, 2);
        std::copy(key.begin(), key.end(), status.begin() + wire::SessionKey);
        status[wire::Echo] = echo0;
        status[wire::Echo + 1] = echo1;
        ASSERT_FALSE(receive(status));
        ASSERT_TRUE(client->link.canReconnect);
    }

    [[nodiscard]] std::string strip(int line) const {
        const auto& items = client->sysmsg[static_cast<std::size_t>(line)]->items();
        return items.empty() ? std::string() : items.front();
    }
};

}  // namespace mj::test
