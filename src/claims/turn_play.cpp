// turn_play.cpp: auto-play and the default action at the countdown's end.
#include "claims/turn_play.h"

#include "claims/claim_logic.h"
#include "claims/hand_evaluator.h"
#include "claims/senders.h"
#include "link/client.h"
#include "table/hand_sort.h"
#include "table/tiles.h"

namespace mj::claims {

namespace {

// Dividing pic1's width and height by this converts them to the pixel units that the tile
// control's width and height use.
constexpr double TwipsPerPixel = 15.0;

table::SeatRecord& own(link::Client& c) { return c.table.custom[0]; }

// Disables as well as hides, and does nothing when no control of that name and index exists.
void hide(link::Client& c, const char* name, int index) {
    if (ui::Control* x = c.mainForm.find(name, index)) {
        x->setEnabled(false);
        x->setVisible(false);
    }
}

}  // namespace

void setOwnTileSize(link::Client& c, int w, int h) {
    // The scaled base pixels are rounded by table::roundHalfEven; 48 at scale 1.25 gives 60.
    c.table.tileW[0] = table::roundHalfEven(w * c.link.scaleX);
    c.table.tileH[0] = table::roundHalfEven(h * c.link.scaleY);
}

void hideClaimButtons(link::Client& c) {
    for (int b = 0; b < 5; ++b) {
        if (ui::Control* x = c.mainForm.find("Operation", b)) x->setVisible(false);
    }
}

void resetClaimButtons(link::Client& c) {
    for (int b = 0; b < 5; ++b) {
        if (ui::Control* x = c.mainForm.find("Operation", b)) {
            (void)table::loadPicture(c, c.link.pictures.operationPic[static_cast<std::size_t>(3 * b)], *x);
            x->setEnabled(false);
        }
    }
}

void hideClaimControls(link::Client& c) {
    hideClaimButtons(c);
    resetClaimButtons(c);
    // All six kong pictures, the sixth included.
    for (int i = 0; i < 6; ++i) hide(c, "Gang", i);
    for (int i = 0; i < 6; ++i) hide(c, "Chi", i);
}

void hideZhahu(link::Client& c) {
    // The countdown's expiry clears the flag by itself; the window goes too.
    c.frmZhahu.setVisible(false);
    c.claims.zhahuShown = false;
}

void layDiscardInCentre(link::Client& c, int slot, int tile) {
    const int img = own(c).slots[static_cast<std::size_t>(slot)].img;
    setOwnTileSize(c, 36, 50);
    // The discard's image becomes curTileImg, and view 0 becomes the last discarding view.
    c.table.curTileImg = img;
    c.table.lastDiscardView = 0;
    table::setTileImage(c, img, table::tilePicture(0, tile));
    if (ui::Control* t = table::tileControl(c, img)) {
        // Placed by the size it stood in the hand with, then given the
        // discard size.
        const double left = (c.pic1->width() / TwipsPerPixel - t->width()) / 2;
        const double top = (c.pic1->height() / TwipsPerPixel - t->height()) / 2;
        t->move(left, top, c.table.tileW[0], c.table.tileH[0]);
        t->sendToBack();
    }
}

void closeHandGap(link::Client& c, int slot) {
    // The standing size is set first because each moved tile is placed at handX plus i standing
    // widths.
    setOwnTileSize(c, 48, 78);
    table::SeatRecord& r = own(c);
    // Each slot from `slot` on takes its right neighbour's record; the row's last slot keeps its
    // old record.
    for (int i = std::max(slot, 0); i + 1 < concealedEnd(r); ++i) {
        auto& s = r.slots[static_cast<std::size_t>(i)];
        s = r.slots[static_cast<std::size_t>(i + 1)];
        if (ui::Control* t = table::tileControl(c, s.img)) t->move(r.handX + c.table.tileW[0] * i, r.handY);
    }
}

void autoPlay(link::Client& c) {
    hideClaimControls(c);
    ClaimsState& cl = c.claims;
    table::SeatRecord& r = own(c);
    const SpecialTiles sp = specialTilesOf(c.table);
    const int last = c.table.lastTileCode;
    HandEvaluator eval(r, sp, c.dispatch.seenTile);
    bool acted = false;
    // A button counts only when the offer marks it 2, the offer is still unanswered and nothing
    // was claimed in this call, so at most one claim is sent, tried in the order 胡, kong, 碰, 吃.
    auto open = [&](int b) { return cl.opOffered[static_cast<std::size_t>(b)] == 2 && !cl.offerAnswered && !acted; };
    auto claim = [&] { cl.offerAnswered = acted = true; };
    // A claim whose sender found nothing to send is no answer.
    auto unclaim = [&] { cl.offerAnswered = acted = false; };

    // A win the offer marked as lacking fan would be refused: decline it.
    if (open(3) && c.dispatch.actionCount > HuMinActions && cl.huState < 2) {
        claim();
        playOwnClaimVoice(c, OpHu);
        // The winning tile stands in the full-size standing size at either
        // scale until the server's confirmation lays it again.
        c.table.tileW[0] = 48;
        c.table.tileH[0] = 78;
        // Only when no discard is due and the row holds a tile is the current tile shown one
        // standing width right of the last concealed tile.
        if (!discardDue(r) && concealedEnd(r) > r.firstConcealed) {
            const int lastImg = r.slots[static_cast<std::size_t>(concealedEnd(r) - 1)].img;
            ui::Control* lastTile = table::tileControl(c, lastImg);
            if (ui::Control* t = table::tileControl(c, c.table.curTileImg); t && lastTile) {
                t->move(lastTile->left() + c.table.tileW[0], r.handY, c.table.tileW[0], c.table.tileH[0]);
                table::setTileImage(c, c.table.curTileImg, table::tilePicture(0, last));
            }
        }
        sendHu(c);
    }
    if (open(2) && !onlyLoneWildKong(r, cl.opOptions, last, sp) && eval.shouldGang()) {
        // When opOptions includes OpAnGang, the whole row is sorted and drawn before the
        // candidates are searched.
        if (cl.opOptions & OpAnGang) table::sortAndDrawHand(c, 0, r.concealedCount);
        const auto found = findKongCandidates(r, cl.opOptions, last, sp, false);
        // No candidate: no kong; 碰, 吃, the pass and the discard follow.
        if (!found.empty()) {
            claim();
            if (!performKong(c, found.front())) unclaim();
        }
    }
    // shouldClaim(2) leaves the tile's code in partner1, which sendPeng takes as the tile.
    if (open(1) && eval.shouldClaim(2, last)) {
        claim();
        playOwnClaimVoice(c, OpPeng);
        if (!sendPeng(c, eval.partner1)) unclaim();
    }
    if (open(0) && eval.shouldClaim(1, last)) {
        claim();
        playOwnClaimVoice(c, OpChi);
        // For 吃 the partners are slot indices, kept as the choice slots before sending.
        cl.chiChoiceSlots[0] = eval.partner1;
        cl.chiChoiceSlots[1] = eval.partner2;
        if (!sendChi(c, eval.partner1, eval.partner2)) unclaim();
    }
    // This goes out only when no claim went out, since claim() set offerAnswered.
    sendPass(c);
    if (discardDue(r) && !acted) {
        const int t = eval.chooseDiscard();
        // chooseDiscard gives a tile code; the first slot holding it is discarded, or the last
        // concealed slot when none matches.
        int slot = concealedEnd(r) - 1;
        for (int i = r.firstConcealed; i < concealedEnd(r); ++i) {
            if ((r.slots[static_cast<std::size_t>(i)].tile & 0xFF) == t) {
                slot = i;
                break;
            }
        }
        const int tile = r.slots[static_cast<std::size_t>(slot)].tile & 0xFF;
        // Sent before the local layout: the row is closed over the slot and sorted without its
        // last slot, and only then is the count lowered.
        sendDiscard(c, tile);
        c.table.canDiscard = false;
        layDiscardInCentre(c, slot, tile);
        closeHandGap(c, slot);
        table::sortAndDrawHand(c, 0, r.concealedCount - 1);
        --r.concealedCount;
    }
    // All offers are cleared whether or not anything was sent.
    cl.opOffered.fill(0);
    hideZhahu(c);
}

void timeoutDefaultAction(link::Client& c) {
    hideClaimControls(c);
    // A pass goes out unless the offer was answered; a due discard is always the last concealed
    // tile, so no gap needs closing.
    sendPass(c);
    table::SeatRecord& r = own(c);
    if (discardDue(r) && concealedEnd(r) > r.firstConcealed) {
        c.table.canDiscard = false;
        const int slot = concealedEnd(r) - 1;
        const int tile = r.slots[static_cast<std::size_t>(slot)].tile & 0xFF;
        sendDiscard(c, tile);
        layDiscardInCentre(c, slot, tile);
        --r.concealedCount;
    }
    hideZhahu(c);
}

}  // namespace mj::claims
