// client_test.h: what every fixture with a client on the in-memory platform
// holds: the platform, the client (each fixture builds it its own way), the
// hall window the client looks for, and the client's controls by name.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "link/client.h"
#include "platform/sim/sim_platform.h"
#include "support/controls.h"

namespace mj::test {

class ClientTest : public ::testing::Test {
protected:
    platform::sim::SimPlatform sim;
    std::optional<link::Client> client;
    static constexpr platform::WindowHandle HallWindow = 0x1234;

    void SetUp() override { sim.hall.windows["曲维山庄"] = HallWindow; }

    ui::Control& ctl(std::string_view name, int index = -1) { return control(*client, name, index); }
    // The tile picture control of that index.
    ui::Control& tile(int i) { return ctl("MJ_Image", i); }
    // The resource number the control shows, 0 for none.
    int shownId(std::string_view name, int index = -1) { return shownResource(ctl(name, index)); }
};

}  // namespace mj::test
