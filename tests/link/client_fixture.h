// client_fixture.h: a client on the in-memory platform, with helpers to start
// it from a launch line and to drive the tick.
#pragma once
#include <optional>
#include <vector>

#include "dispatch/dispatcher.h"
#include "support/client_test.h"
#include "support/messages.h"

namespace mj::test {

// Notes the command of each message the tick hands over, in place of its handler.
class CommandRecorder : public dispatch::CommandHandler {
public:
    explicit CommandRecorder(std::vector<int>& commands) : commands_(commands) {}
    void handle(link::Client& c) override { commands_.push_back(c.link.info.cmd); }

private:
    std::vector<int>& commands_;
};

class ClientFixture : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        client.emplace(sim.platform);
    }

    // Runs start-up; returns the exit code when the process ended during it.
    std::optional<int> start(std::string line) {
        sim.process.commandLineText = std::move(line);
        try {
            client->formLoad();
        } catch (const platform::ProcessEnded& e) {
            return e.exitCode;
        }
        return std::nullopt;
    }

    // Advances virtual time; returns the exit code when the process ended.
    std::optional<int> run(platform::Millis d) {
        try {
            sim.clock.advance(d);
        } catch (const platform::ProcessEnded& e) {
            return e.exitCode;
        }
        return std::nullopt;
    }

    void deliver(const WireMessage& m) { sim.socket.deliver(m); }

    std::vector<int> sentCommands() const {
        std::vector<int> out;
        for (const auto& m : sim.socket.sentMessages()) out.push_back(m[3]);
        return out;
    }
};

}  // namespace mj::test
