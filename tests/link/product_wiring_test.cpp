// product_wiring_test.cpp: the client as the program builds it. Every seam a
// built subsystem provides must be filled once the client is constructed; a
// seam left empty here means a subsystem that exists but never runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/client.h"
#include "platform/sim/sim_platform.h"

namespace mj::test {
namespace {

using Seam = std::pair<std::string, std::function<bool(const link::Client&)>>;

// Builds a named check that a callable member of Client is set, by converting the member to bool.
template <typename F>
Seam seam(std::string name, F link::Client::*member) {
    return {std::move(name), [member](const link::Client& c) { return static_cast<bool>(c.*member); }};
}

// Each entry names a seam and gives a predicate that is true only when every object or handler it
// covers is present. Controls are looked up on the main form by name and index, and a missing
// control fails the check just as a missing handler does.
std::vector<Seam> filledSeams() {
    using C = link::Client;
    return {
        {"video event bridges",
         [](const C& c) { return c.video.socketEvents != nullptr && c.video.cameraEvents != nullptr; }},
        {"video timers",
         [](const C& c) {
             // timerVshow is checked at indexes 1 to 3.
             return c.video.timerZoom && c.video.timerRelogin && c.video.timerVshow[1] && c.video.timerVshow[2] &&
                    c.video.timerVshow[3];
         }},
        {"ImCmd.onClick",
         [](const C& c) {
             // All 16 ImCmd buttons need both a click handler and a mouse-move handler.
             for (int i = 0; i < 16; ++i) {
                 auto* b = c.mainForm.find("ImCmd", i);
                 if (!b || !b->onClick || !b->onMouseMove) return false;
             }
             return true;
         }},
        {"ImgShow.onClick",
         [](const C& c) {
             for (int i = 0; i < 4; ++i) {
                 auto* b = c.mainForm.find("ImgShow", i);
                 if (!b || !b->onClick) return false;
             }
             return true;
         }},
        {"Chat.onKeyPress",
         [](const C& c) {
             auto* box = c.mainForm.findAs<ui::TextBox>("Chat");
             return box && box->onKeyPress && box->onChange;
         }},
        {"banner events",
         [](const C& c) {
             return c.dispatch.banner && c.dispatch.banner->onDocumentComplete && c.dispatch.banner->onNavigateError;
         }},
        // The other eight buttons come with the seat layout at start-up.
        {"AnNiu(0) onClick",
         [](const C& c) {
             auto* b = c.mainForm.find("AnNiu", 0);
             return b && b->onClick && b->onMouseMove;
         }},
        {"Pic1 keys and pointer",
         [](const C& c) { return c.pic1->onKeyDown && c.pic1->onKeyPress && c.pic1->onMouseMove && c.pic1->onClick; }},
        {"Chat.onKeyDown",
         [](const C& c) {
             auto* box = c.mainForm.findAs<ui::TextBox>("Chat");
             return box && box->onKeyDown;
         }},
        {"bombPlayer", [](const C& c) { return c.bombPlayer != nullptr; }},
        {"mainForm.onWindowMessage", [](const C& c) { return static_cast<bool>(c.mainForm.onWindowMessage); }},
    };
}

// Builds the client on a simulated platform straight from its constructor, with no fixture, and
// reports each empty seam by name.
TEST(ProductWiring, EverySeamOfTheBuiltSubsystemsIsFilled) {
    platform::sim::SimPlatform sim;
    link::Client client(sim.platform);
    for (const auto& [name, isFilled] : filledSeams()) EXPECT_TRUE(isFilled(client)) << name << " is empty";
}

}  // namespace
}  // namespace mj::test
