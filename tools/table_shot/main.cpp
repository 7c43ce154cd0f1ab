// table_shot: starts the client's table on the Win32 platform without a
// server, at 1024 x 768 and on an 800 x 600 screen, and paints it with the
// window host into BMP files: the empty table after start-up, the table with
// the wall laid and the indicator tile turned, a frame mid-hand, and some
// turns of a hand played through the draw and discard procedures, then each
// other seat's claim with its bubble and caption, on the player table and on
// the watching table; every bubble must end inside the table and its caption
// inside the bubble. The table is also shown in its window, which repaints only what changed into the
// picture it keeps; at each of those states, and after many small changes in a
// row, that picture must equal a painting of the table from scratch.
#include <array>
#include <cstdio>
#include <string>

#include "claims/action_display.h"
#include "shot_support/hand_moves.h"
#include "shot_support/shot_table.h"
#include "table/discards.h"
#include "table/draw_tiles.h"
#include "table/hand_start_shows.h"
#include "table/tiles.h"

namespace {

bool sameAsFresh(const mj::shots::HandMoves& moves, const std::string& what) {
    moves.paint();
    const long n = moves.differingPixels();
    if (n == 0) return true;
    std::fprintf(stderr, "table_shot: %s: the window's picture differs from a fresh painting in %ld pixels\n",
                 what.c_str(), n);
    return false;
}

// Many small changes, each painted as it comes or several before one paint,
// as a hand makes them.
void playSomeHand(mj::shots::HandMoves& m) {
    m.deal();
    m.paint();
    int discards = 0;
    for (int turn = 0; turn < 8; ++turn) {
        for (int s = 8; s >= 0; s -= 2) {
            m.countdown(s);
            m.paint();
        }
        const int tile = (turn * 3) % mj::shots::HandMoves::HandSize;
        m.raise(tile, true);
        m.paint();
        m.raise(tile, false);
        m.raise((tile + 1) % mj::shots::HandMoves::HandSize, true);
        m.paint();
        if (turn % 2 == 1) m.discard(tile, discards++);
        if (turn % 3 == 2) m.paint();
    }
    m.countdown(3);
}

// The wall laid as a hand starts, then the deal and some turns: every seat
// but the own draws and discards, each discard laid by the next draw.
void playSomeTurns(mj::link::Client& c) {
    const mj::SeatBit order[4] = {2, 4, 8, 1};  // the own seat first, then in turn
    for (int v = 0; v < 4; ++v) {
        const mj::SeatBit seat = static_cast<mj::SeatBit>(1 << v);
        c.table.custom[static_cast<std::size_t>(mj::table::viewPos(2, seat))].seat = seat;
    }
    c.table.wallHead = 40;
    c.table.wallTail = 38;
    const std::array<int, 4> rounds[3] = {{0x11, 0x23, 0x47, 0x85}, {0x29, 0x41, 0x88, 0x15}, {0x22, 0x24, 0x43, 0x81}};
    for (const auto& codes : rounds) {
        for (mj::SeatBit seat : order) mj::table::drawTilesToHand(c, seat, 4, codes);
    }
    mj::table::drawTilesToHand(c, 2, 1, {0, 0, 0, 0x86});
    const int discards[] = {0x17, 0x21, 0x89, 0x45, 0x12, 0x26, 0x83, 0x14, 0x49, 0x21, 0x16, 0x87};
    int k = 0;
    for (int turn = 0; turn < 4; ++turn) {
        for (mj::SeatBit seat : {4, 8, 1}) {
            mj::table::drawTilesToHand(c, seat, 1, {0, 0, 0, 0});
            mj::table::showDiscard(c, seat, discards[k++ % 12]);
        }
    }
}

// Whether a control, painted at whole pixels, lies inside the box.
bool paintedInside(const mj::ui::Control& x, double left, double top, double right, double bottom) {
    const int l = mj::ui::toPixels(x.left(), 1), t = mj::ui::toPixels(x.top(), 1);
    const int r = l + mj::ui::toPixels(x.width(), 1), b = t + mj::ui::toPixels(x.height(), 1);
    return l >= left && t >= top && r <= right && b <= bottom;
}

// Each other seat's claim as the server reports it, its bubble shot while it
// shows: the right seat's 碰, the left seat's 红中杠 and the top seat's 暗杠.
bool shootClaims(int w, int h, const std::string& prefix, bool watching) {
    mj::shots::ShotTable shot(w, h);
    shot.layWall();
    auto& c = shot.client;
    playSomeTurns(c);
    c.table.specialMode = mj::SpecialMode::HongZhong;
    c.link.launch.isSpectator = watching;
    c.table.restoreDone = true;
    struct Claim {
        int view, op;
        std::array<int, 3> tiles;
    };
    const Claim claims[] = {
        {3, mj::OpPeng, {0x21, 0x21, 0x21}},
        {1, mj::OpSingleGang, {mj::HongZhong, mj::HongZhong, mj::HongZhong}},
        {2, mj::OpAnGang, {0x43, 0x43, 0x43}},
    };
    const std::string table = watching ? "watching" : "player";
    bool ok = true;
    for (const Claim& k : claims) {
        int bit = 1;
        while (mj::table::viewPos(c.table.custom[0].seat, static_cast<mj::SeatBit>(bit)) != k.view) bit <<= 1;
        if (watching)
            mj::claims::sideShowAction(c, k.op, bit, k.tiles);
        else
            mj::claims::showAction(c, k.op, bit, k.tiles);
        const std::string name = prefix + "_claim_" + table + "_view" + std::to_string(k.view);
        const mj::ui::Control* bubble = c.mainForm.find("Speak", k.view - 1);
        const mj::ui::Control* words = c.mainForm.find("Words");
        if (!bubble || !words || !bubble->visible() || !words->visible()) {
            std::fprintf(stderr, "table_shot: %s: the bubble or its caption does not show\n", name.c_str());
            ok = false;
        } else if (!paintedInside(*bubble, 0, 0, w, h)) {
            std::fprintf(stderr, "table_shot: %s: the bubble (%g, %g, %g x %g) leaves the %d x %d table\n",
                         name.c_str(), bubble->left(), bubble->top(), bubble->width(), bubble->height(), w, h);
            ok = false;
        } else if (!paintedInside(*words, bubble->left(), bubble->top(), bubble->left() + bubble->width(),
                                  bubble->top() + bubble->height())) {
            std::fprintf(stderr, "table_shot: %s: the caption leaves its bubble\n", name.c_str());
            ok = false;
        }
        ok = shot.shoot(name + ".bmp") && ok;
    }
    return ok;
}

bool run(int w, int h, const std::string& prefix) {
    mj::shots::ShotTable shot(w, h);
    mj::shots::HandMoves moves(shot);
    bool ok = moves.show() != nullptr;
    ok = shot.shoot(prefix + "_empty.bmp") && ok;
    ok = sameAsFresh(moves, prefix + " empty") && ok;

    // A hand starts: the wall is laid and built, the compass faces the own
    // seat, and the wild tile's command turns the indicator tile.
    shot.layWall();
    auto& client = shot.client;
    client.table.wallStart = 40;
    client.table.indicatorOffset = 5;
    client.table.piziTile1 = 0x45;
    mj::table::turnIndicatorTile(client);
    ok = shot.shoot(prefix + "_wall.bmp") && ok;
    ok = sameAsFresh(moves, prefix + " wall") && ok;

    playSomeHand(moves);
    ok = sameAsFresh(moves, prefix + " mid-hand") && ok;
    ok = moves.shootWindow(prefix + "_midhand.bmp") && ok;

    playSomeTurns(client);
    ok = shot.shoot(prefix + "_turns.bmp") && ok;
    ok = sameAsFresh(moves, prefix + " turns") && ok;
    ok = shootClaims(w, h, prefix, false) && ok;
    ok = shootClaims(w, h, prefix, true) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    bool ok = run(1024, 768, dir + "/table_1024x768");
    ok = run(800, 600, dir + "/table_800x600") && ok;
    return ok ? 0 : 1;
}
