// video_install.cpp: the table video in the client.
#include "video/video_install.h"

#include <string>

#include "link/client.h"
#include "table/tiles.h"
#include "video/panels.h"
#include "video/tool_buttons.h"
#include "video/video_controls.h"
#include "video/video_display.h"
#include "video/video_link.h"

namespace mj::video {
namespace {

// VshowDelay drives the re-paint timers of remote views 1..3; ZoomDelay drives the single paint of
// a floating panel.
constexpr platform::Millis VshowDelay{30};
constexpr platform::Millis ZoomDelay{100};

// The components' events enter here. A fault in handling one is contained:
// logged, the frame dropped, the game goes on.
class SocketBridge : public platform::VideoSocketEvents {
public:
    explicit SocketBridge(link::Client& c) : c_(c) {}
    // Each event is forwarded to the video handler of the same name with the client; a fault is
    // logged and the game goes on.
    void onMineStateChange(int state) override {
        c_.ignoringErrors("video login state", [&] { video::onMineStateChange(c_, state); });
    }
    void onUserStateChange(int slot, int state) override {
        c_.ignoringErrors("video slot state", [&] { video::onUserStateChange(c_, slot, state); });
    }
    // The frame bytes arrive by value and are moved into the handler, which receives ownership of
    // them.
    void onDataArrival(int slot, std::vector<std::uint8_t> data) override {
        c_.ignoringErrors("video frame", [&] { video::onDataArrival(c_, slot, std::move(data)); });
    }

private:
    link::Client& c_;
};

class CameraBridge : public platform::CameraEvents {
public:
    explicit CameraBridge(link::Client& c) : c_(c) {}
    // The local camera's captured frames go the same way, into onFrameCaptured.
    void onFrameCaptured(std::vector<std::uint8_t> frame) override {
        c_.ignoringErrors("own frame", [&] { video::onFrameCaptured(c_, std::move(frame)); });
    }

private:
    link::Client& c_;
};

// Wires handlers to whichever named controls exist; any that are missing are skipped.
void hookControls(link::Client& c) {
    ui::PictureBox& table = *c.pic1;
    // The tooltip of the own tool buttons: a text box, a window like the strip
    // whose foot it covers, so that it can lie over it.
    if (!table.find("Tiplbl")) {
        auto& tip = table.add<ui::TextBox>("Tiplbl", -1);
        tip.setVisible(false);
        tip.setFontSize(9);
        tip.setBackColor({0xff, 0xff, 0xe1});
        tip.setHeight(16);
    }
    for (int i = 0; i < 4; ++i) {
        if (ui::Control* icon = find(c, "ImgShow", i)) {
            icon->setMousePointer(ui::PointerCustom);
            icon->onClick = [&c, i] { c.ignoringErrors("video icon", [&] { imgShowClick(c, i); }); };
        }
        if (ui::Control* strip = find(c, "PicLocal", i)) {
            strip->onMouseMove = [&c](const ui::MouseEvent&) { picLocalMouseMove(c); };
        }
    }
    // Hover handlers go on viewers 1..3 only; the own view's frame gets its handler through
    // Proponeself.
    for (int v = 1; v <= 3; ++v) {
        if (ui::Control* viewer = find(c, "vshow", v)) {
            viewer->onMouseMove = [&c, v](const ui::MouseEvent& e) {
                c.ignoringErrors("video hover", [&] { vshowMouseMove(c, v, e.x, e.y); });
            };
        }
    }
    if (ui::Control* frame = find(c, "Proponeself")) {
        frame->onMouseMove = [&c](const ui::MouseEvent& e) {
            c.ignoringErrors("own video hover", [&] { proponeselfMouseMove(c, e.x, e.y); });
        };
    }
    // Up to 16 tool buttons; indices with no control are skipped.
    for (int i = 0; i < 16; ++i) {
        ui::Control* b = find(c, "ImCmd", i);
        if (!b) continue;
        // Every button has the hand pointer and its normal picture.
        b->setMousePointer(ui::PointerCustom);
        (void)table::loadPicture(c, toolPicture(i, false), *b);
        b->onClick = [&c, i] { c.ignoringErrors("video tool button", [&] { imCmdClick(c, i); }); };
        b->onMouseMove = [&c, i](const ui::MouseEvent&) { imCmdMouseMove(c, i); };
    }
}

}  // namespace

// Hands the components raw pointers to the bridges owned by c.video, so installVideo must run
// first or null events are given. The camera label is seat record 0's name.
void connectComponents(link::Client& c) {
    if (c.p2pSocket) c.p2pSocket->setEvents(c.video.socketEvents.get());
    if (c.video.camera) {
        c.video.camera->setEvents(c.video.cameraEvents.get());
        c.video.camera->setLabel(c.table.custom[0].name);
    }
}

void installVideo(link::Client& c) {
    // Bridges, then one re-paint timer per remote view, the relogin timer and the zoom timer, then
    // the control hooks; every timer keeps the client by reference.
    c.video.socketEvents = std::make_unique<SocketBridge>(c);
    c.video.cameraEvents = std::make_unique<CameraBridge>(c);
    for (int v = 1; v <= 3; ++v) {
        c.video.timerVshow[at(v)] = c.p.clock.createTimer(
            VshowDelay, [&c, v] { c.ignoringErrors("video re-paint", [&] { vshowTimer(c, v); }); });
    }
    c.video.timerRelogin =
        c.p.clock.createTimer(ReloginDelay, [&c] { c.ignoringErrors("video login again", [&] { reloginTick(c); }); });
    c.video.timerZoom =
        c.p.clock.createTimer(ZoomDelay, [&c] { c.ignoringErrors("video panel paint", [&] { zoomTick(c); }); });
    hookControls(c);
}

}  // namespace mj::video
