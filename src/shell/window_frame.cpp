// window_frame.cpp: the frame painted from the skin and its caption buttons.
#include "shell/window_frame.h"

#include "link/client.h"
#include "platform/files.h"
#include "shell/chat_windows.h"
#include "shell/shell_windows.h"
#include "shell/toolbar.h"
#include "table/tiles.h"

namespace mj::shell {
namespace {

using link::DesignPicture;

// A source rectangle in the skin picture. drawFormSkin stretches it onto a destination given in
// twips.
struct Piece {
    int sx, sy, sw, sh;  // in the skin, pixels
};
// Top-left, top band, top-right, left, right, bottom-left, bottom band, bottom-right.
constexpr Piece SkinPieces[8] = {{0, 0, 8, 20},    {8, 0, 8, 20},  {38, 0, 8, 20}, {0, 20, 8, 192},
                                 {38, 20, 8, 192}, {0, 212, 8, 8}, {8, 212, 8, 8}, {38, 212, 8, 8}};

// Unlike find, a missing control throws a runtime_error naming it. The frame code therefore needs
// buildFrameControls to have run first. Index -1 addresses a single control rather than an array
// element.
ui::Control& ctl(link::Client& c, std::string_view name, int index = -1) {
    ui::Control* x = c.mainForm.find(name, index);
    if (!x) throw std::runtime_error("no frame control " + std::string(name));
    return *x;
}

// Element 0 of the array is the visible button, and its picture is set from the array element
// `from`.
void copyPicture(link::Client& c, std::string_view name, int from) {
    ctl(c, name, 0).setPicture(ctl(c, name, from).picture());
}

}  // namespace

// Any rectangle not wholly inside the picture gives an empty reference. Otherwise it copies w
// pixels from each row, using the picture's width as the row stride. For example, (38, 20, 8, 192)
// copies rows 20..211 starting at row*width + 38; the pieces in SkinPieces thus need a skin at
// least 46x220.
ui::PictureRef cropPicture(const ui::Picture& from, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > from.width || y + h > from.height) return {};
    auto out = std::make_shared<ui::Picture>();
    out->width = w;
    out->height = h;
    out->pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = y; row < y + h; ++row) {
        const auto start = from.pixels.begin() + static_cast<std::ptrdiff_t>(row) * from.width + x;
        out->pixels.insert(out->pixels.end(), start, start + w);
    }
    return out;
}

void buildFrameControls(link::Client& c) {
    ui::Form& m = c.mainForm;
    auto& skin = m.add<ui::Image>("Skin", -1);
    skin.setVisible(false);
    (void)table::loadPicture(c, static_cast<int>(DesignPicture::WindowSkin), skin);
    // Pieces stretch so a few skin pixels can fill a band of any length.
    for (int i = 0; i < 8; ++i) {
        auto& piece = m.add<ui::Image>("SkinPiece", i);
        piece.setStretch(true);
        piece.setVisible(false);
    }
    // The window's icon, shown in the title band once the frame is painted.
    auto& icon = m.add<ui::Image>("ImgIcon", -1);
    (void)table::loadPicture(c, static_cast<int>(DesignPicture::WindowIcon), icon);
    auto& title = m.add<ui::Label>("lcaption", -1);
    title.setCaption(std::string(FrameTitle));
    title.setTransparentBack(true);
    title.setFont({"宋体", 10.5, true});
    title.move(300, 25, 3000, 240);
    auto& drag = m.add<ui::Label>("LbMove", -1);
    drag.setTransparentBack(true);
    const DesignPicture firsts[2] = {DesignPicture::CloseNormal, DesignPicture::MinNormal};
    const char* names[2] = {"ImgClose", "ImgMin"};
    const char* tips[2] = {"关闭", "最小化"};
    // Elements 1..3 of each caption button load three consecutive design pictures. Element 1 is
    // used when normal, 2 after a move or release, and 3 while pressed. Element 0 is the one
    // shown, starting as element 1.
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4; ++i) {
            auto& b = m.add<ui::Image>(names[k], i);
            b.move(0, 0, 240, 240);
            if (i > 0) {
                b.setVisible(false);
                (void)table::loadPicture(c, static_cast<int>(firsts[k]) + i - 1, b);
            }
        }
        auto& b = ctl(c, names[k], 0);
        b.setToolTip(tips[k]);
        b.setMousePointer(ui::PointerCustom);
        b.setPicture(ctl(c, names[k], 1).picture());
    }
    // Out of sight behind the table until the frame is painted. A screen no
    // larger than the table gets no frame, and the small table goes to the
    // back itself: the title band's controls stay hidden then.
    for (ui::Control* x : m.children()) {
        // The table pictures are excluded so they stay in front. Skin was already hidden when it
        // was made.
        if (x != c.pic1 && x != c.pic2 &&
            (x->name() == "SkinPiece" || x->name() == "ImgIcon" || x->name() == "lcaption" || x->name() == "LbMove" ||
             x->name() == "ImgClose" || x->name() == "ImgMin")) {
            x->sendToBack();
            x->setVisible(false);
        }
    }
}

// Destinations are in twips, 15 per skin pixel: the 8x20 corners become 120x300, and the 8-pixel
// bottom becomes 120. The bands get the rest, so w = 12000 gives a top band from 120 that is 11760
// wide, and the sides are h - 420 tall.
void drawFormSkin(link::Client& c) {
    ui::Form& m = c.mainForm;
    const double w = m.width(), h = m.height();
    const double dest[8][4] = {{0, 0, 120, 300},
                               {120, 0, w - 240, 300},
                               {w - 120, 0, 120, 300},
                               {0, 300, 120, h - 420},
                               {w - 120, 300, 120, h - 420},
                               {0, h - 120, 120, 120},
                               {120, h - 120, w - 240, 120},
                               {w - 120, h - 120, 120, 120}};
    const ui::PictureRef& skin = ctl(c, "Skin").picture();
    for (int i = 0; i < 8; ++i) {
        auto& piece = ctl(c, "SkinPiece", i);
        const Piece& p = SkinPieces[i];
        // Without a skin, a piece keeps whatever picture it had and is shown only if it has one.
        if (skin) piece.setPicture(cropPicture(*skin, p.sx, p.sy, p.sw, p.sh));
        piece.move(dest[i][0], dest[i][1], dest[i][2], dest[i][3]);
        piece.setVisible(piece.picture() != nullptr);
    }
    auto& icon = ctl(c, "ImgIcon");
    if (icon.picture()) {
        icon.setStretch(true);
        icon.move(50, 50, 240, 240);
        // Over the band's pieces just painted.
        icon.bringToFront();
    }
    icon.setVisible(icon.picture() != nullptr);
    // The first letter separates the button arrays (element 0) from the single labels (-1).
    for (const char* name : {"ImgClose", "ImgMin", "LbMove", "lcaption"})
        ctl(c, name, name[0] == 'I' ? 0 : -1).setVisible(true);

    auto& close = ctl(c, "ImgClose", 0);
    // Close sits 70 twips in from the right edge and minimise 30 to its left. The drag area then
    // runs from 290 to minimise's left edge.
    close.move(w - close.width() - 70, 25);
    copyPicture(c, "ImgClose", 1);
    close.bringToFront();
    auto& min = ctl(c, "ImgMin", 0);
    min.move(close.left() - min.width() - 30, 25);
    copyPicture(c, "ImgMin", 1);
    min.bringToFront();
    auto& drag = ctl(c, "LbMove");
    drag.move(290, 0, min.left() - 290, close.height() + 50);
    drag.bringToFront();
    auto& title = ctl(c, "lcaption");
    title.move(300, 25);
    title.setForeColor({255, 255, 255});
    title.bringToFront();
    // Raised last so both buttons lie over the title label raised just before.
    close.bringToFront();
    min.bringToFront();
}

void captionButtonDown(link::Client& c, bool close) { copyPicture(c, close ? "ImgClose" : "ImgMin", 3); }

void captionButtonUp(link::Client& c, bool close) { copyPicture(c, close ? "ImgClose" : "ImgMin", 2); }

void captionButtonMove(link::Client& c, bool close) {
    // Only the first move after a reset swaps the picture. The flag is set again when the pointer
    // moves over the drag area or the window's background.
    if (!c.shell.captionButtonsNormal) return;
    copyPicture(c, close ? "ImgClose" : "ImgMin", 2);
    c.shell.captionButtonsNormal = false;
}

void captionButtonsToNormal(link::Client& c) {
    if (c.shell.captionButtonsNormal) return;
    c.shell.captionButtonsNormal = true;
    copyPicture(c, "ImgClose", 1);
    copyPicture(c, "ImgMin", 1);
}

void dragAreaDown(link::Client& c, int button) {
    // Only the left button starts a drag. The side windows are hidden first, and the form's
    // moveWithMouse runs only when one is set.
    if (button != ui::ButtonLeft) return;
    c.talk.setVisible(false);
    if (c.shell.chatWindows) chatWindows(c).huifu.setVisible(false);
    if (c.results.score) c.results.score->setVisible(false);
    if (c.results.hero) c.results.hero->setVisible(false);
    hideIfLoaded(shellWindows(c).vosSet);
    if (ui::Control* drag = c.mainForm.find("LbMove")) drag->setMousePointer(ui::PointerSizeAll);
    if (c.mainForm.moveWithMouse) c.mainForm.moveWithMouse();
}

bool isFileExist(link::Client& c, const std::string& folder, const std::string& name) {
    // Any exception from the file check counts as absent.
    try {
        return c.p.files.exists(platform::joinPath(folder, name));
    } catch (...) {
        return false;
    }
}

void installWindowFrame(link::Client& c) {
    // Built before ctl is used, because ctl throws for missing controls. The flag starts true
    // because element 0 starts with the normal picture.
    buildFrameControls(c);
    c.shell.captionButtonsNormal = true;
    auto& close = ctl(c, "ImgClose", 0);
    auto& min = ctl(c, "ImgMin", 0);
    close.onClick = [&c] { toolbarClick(c, 8); };
    min.onClick = [&c] {
        toolbarClick(c, 4);
        c.mainForm.setWindowState(ui::Form::WindowState::Minimized);
    };
    for (const auto& button : {std::pair{&close, true}, std::pair{&min, false}}) {
        ui::Control* b = button.first;
        const bool isClose = button.second;
        b->onMouseDown = [&c, isClose](const ui::MouseEvent&) { captionButtonDown(c, isClose); };
        b->onMouseUp = [&c, isClose](const ui::MouseEvent&) { captionButtonUp(c, isClose); };
        b->onMouseMove = [&c, isClose](const ui::MouseEvent&) { captionButtonMove(c, isClose); };
    }
    auto& drag = ctl(c, "LbMove");
    drag.onMouseMove = [&c, &drag](const ui::MouseEvent&) {
        // Undoes the size-all pointer set when a drag begins.
        drag.setMousePointer(ui::PointerArrow);
        captionButtonsToNormal(c);
    };
    drag.onMouseDown = [&c](const ui::MouseEvent& e) { dragAreaDown(c, e.button); };
    c.mainForm.onMouseMove = [&c](const ui::MouseEvent&) { captionButtonsToNormal(c); };
}

}  // namespace mj::shell
