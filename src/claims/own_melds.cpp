// own_melds.cpp: the own meld layout after a confirmed claim.
#include "claims/own_melds.h"

#include <utility>

#include "claims/claim_logic.h"
#include "claims/turn_play.h"
#include "link/client.h"
#include "table/tiles.h"

namespace mj::claims {

namespace {

constexpr int LastSlot = table::SlotCount - 1;

// The local seat's record; every slot index in this file refers to its slots.
table::SeatRecord& own(link::Client& c) { return c.table.custom[0]; }
table::TileSlot& slot(link::Client& c, int i) { return own(c).slots[static_cast<std::size_t>(i)]; }

// These set the shared own tile size that meldLeft, meldTop, layFourth and shift all read, so the
// meld size must hold while meld tiles are placed and the standing size again before any shift.
void meldSize(link::Client& c) { setOwnTileSize(c, 45, 60); }
void standingSize(link::Client& c) { setOwnTileSize(c, 48, 78); }

// Meld tiles overlap: slot s sits s+1 meld widths, each less 2*scaleX, right of handX.
double meldLeft(link::Client& c, int s) { return own(c).handX + (s + 1) * (c.table.tileW[0] - 2 * c.link.scaleX); }
double meldTop(link::Client& c) { return own(c).handY + c.table.tileH[0] / 3.0; }

// Moves slot `from` into slot `to` and its tile `by` standing widths right,
// keeping its top: a tile the pointer raised stays raised until the pointer
// moves on.
void shift(link::Client& c, int to, int from, int by) {
    slot(c, to) = slot(c, from);
    if (ui::Control* t = table::tileControl(c, slot(c, to).img)) t->setLeft(t->left() + by * c.table.tileW[0]);
}

// The meld slots lie before the row and the row, `grows` slots longer while
// it closes up, within the record.
bool rowFits(link::Client& c, int grows) {
    const table::SeatRecord& r = own(c);
    // meldEnd >= 2 keeps the three slots meldEnd-2..meldEnd in range.
    return r.meldEnd >= 2 && r.meldEnd < r.firstConcealed &&
           r.firstConcealed + r.concealedCount + grows <= LastSlot + 1;
}
bool inRow(link::Client& c, int s) {
    const table::SeatRecord& r = own(c);
    return s >= r.firstConcealed && s < r.firstConcealed + r.concealedCount;
}

// Lays the three meld slots face up with tiles(0..2), left to right.
void layFaces(link::Client& c, const std::array<int, 3>& tiles) {
    meldSize(c);
    // k from 2 down to 0 visits slots meldEnd-2, meldEnd-1 and meldEnd, which take tiles[0],
    // tiles[1] and tiles[2].
    for (int k = 2; k >= 0; --k) {
        const int s = own(c).meldEnd - k;
        const int img = slot(c, s).img;
        if (ui::Control* t = table::tileControl(c, img)) {
            t->move(meldLeft(c, s), meldTop(c), c.table.tileW[0], c.table.tileH[0]);
            table::setTileImage(c, img, table::tilePicture(0, tiles[static_cast<std::size_t>(2 - k)]));
            t->bringToFront();
        }
    }
    standingSize(c);
}

// The fourth tile of a kong over the middle meld tile.
void layFourth(link::Client& c, int img, int tile) {
    const ui::Control* middle = table::tileControl(c, slot(c, own(c).meldEnd - 1).img);
    if (ui::Control* t = table::tileControl(c, img); t && middle) {
        // Sits 18 scaled pixels above the meld row, whose height is read at the meld size the
        // caller has set.
        t->move(middle->left(), own(c).handY - 18 * c.link.scaleY + c.table.tileH[0] / 3.0, c.table.tileW[0],
                c.table.tileH[0]);
        table::setTileImage(c, img, table::tilePicture(0, tile));
        t->bringToFront();
    }
}

// The last pass that closes the row after a 吃 or 碰: every tile from the
// third concealed slot on one slot right.
void shiftTailRight(link::Client& c) {
    const table::SeatRecord& r = own(c);
    // Runs downward so that each slot is copied before it is overwritten; the slot just past the
    // row receives the last tile.
    for (int i = r.firstConcealed + r.concealedCount; i >= r.firstConcealed + 3; --i) shift(c, i, i - 1, 1);
}

}  // namespace

bool layOwnChi(link::Client& c, int slotA, int slotB, const std::array<int, 3>& tiles) {
    if (slotA > slotB) std::swap(slotA, slotB);
    if (!rowFits(c, 1) || !inRow(c, slotA) || !inRow(c, slotB) || slotA == slotB) return false;
    layFaces(c, tiles);
    const int fc = own(c).firstConcealed;
    // The first loop overwrites slotB's record and moves the tiles between one slot right; the
    // second overwrites slotA's and moves earlier ones two right. With firstConcealed 4, slotA 6
    // and slotB 9, slots 6 to 9 become the old 4, 5, 7 and 8.
    for (int i = slotB; i >= slotA + 2; --i) shift(c, i, i - 1, 1);
    for (int i = slotA + 1; i >= fc + 2; --i) shift(c, i, i - 2, 2);
    shiftTailRight(c);
    return true;
}

bool layOwnPeng(link::Client& c, const std::array<int, 3>& tiles) {
    const auto pair = findPengPair(own(c), tiles[0]);
    if (!pair || !rowFits(c, 1)) return false;
    layFaces(c, tiles);
    // Overwrites the records at *pair and *pair + 1 with the tiles two slots left, moving earlier
    // row tiles right by two.
    for (int i = *pair + 1; i >= own(c).firstConcealed + 2; --i) shift(c, i, i - 2, 2);
    shiftTailRight(c);
    return true;
}

bool layOwnMingGang(link::Client& c, int slotA, const std::array<int, 3>& tiles) {
    if (!rowFits(c, 0) || !inRow(c, slotA) || !inRow(c, slotA + 2)) return false;
    meldSize(c);
    for (int k = 2; k >= 0; --k) {
        const int s = own(c).meldEnd - k;
        // The two-argument move keeps each control's size; all three faces show tiles[2].
        if (ui::Control* t = table::tileControl(c, slot(c, s).img)) t->move(meldLeft(c, s), meldTop(c));
        table::setTileImage(c, slot(c, s).img, table::tilePicture(0, tiles[2]));
    }
    layFourth(c, c.table.curTileImg, tiles[2]);
    standingSize(c);
    // Overwrites slotA..slotA+2 with the tiles three slots left; the row is no longer, so no tail
    // pass follows.
    for (int i = slotA + 2; i >= own(c).firstConcealed + 3; --i) shift(c, i, i - 3, 3);
    return true;
}

bool layOwnAnGang(link::Client& c, int slotA, const std::array<int, 3>& tiles) {
    if (!rowFits(c, 0) || !inRow(c, slotA) || !inRow(c, slotA + 3)) return false;
    meldSize(c);
    for (int k = 2; k >= 0; --k) {
        const int s = own(c).meldEnd - k;
        if (ui::Control* t = table::tileControl(c, slot(c, s).img))
            t->move(meldLeft(c, s), meldTop(c), c.table.tileW[0], c.table.tileH[0]);
        table::setTileImage(c, slot(c, s).img, table::lyingBack(0));
    }
    // The image at slotA+3 is taken for the fourth tile before the copies below overwrite that
    // slot.
    c.table.curTileImg = slot(c, slotA + 3).img;
    layFourth(c, c.table.curTileImg, tiles[2]);
    standingSize(c);
    const table::SeatRecord& r = own(c);
    // Copies records only, four slots right, overwriting slotA..slotA+3; the next loop places the
    // controls.
    for (int i = slotA + 3; i >= r.firstConcealed + 4; --i) slot(c, i) = slot(c, i - 4);
    // From the fourth concealed slot on, each record moves one left and its control is placed
    // absolutely at handX plus i standing widths.
    for (int i = r.firstConcealed + 3; i <= r.firstConcealed + r.concealedCount - 2; ++i) {
        slot(c, i) = slot(c, i + 1);
        if (ui::Control* t = table::tileControl(c, slot(c, i).img))
            t->move(r.handX + i * c.table.tileW[0], r.handY, c.table.tileW[0], c.table.tileH[0]);
    }
    return true;
}

bool layOwnSingleGang(link::Client& c, int slotA) {
    const table::SeatRecord& r = own(c);
    if (r.meldEnd < 2 || !inRow(c, slotA)) return false;
    // Both values are read before the row closes over slotA: the image of slot meldEnd-2 and the
    // code of the tile being removed.
    c.table.curTileImg = slot(c, r.meldEnd - 2).img;
    c.table.lastTileCode = slot(c, slotA).tile;
    standingSize(c);
    for (int i = slotA; i <= r.firstConcealed + r.concealedCount - 2; ++i) {
        slot(c, i) = slot(c, i + 1);
        if (ui::Control* t = table::tileControl(c, slot(c, i).img)) t->setLeft(t->left() - c.table.tileW[0]);
    }
    return true;
}

}  // namespace mj::claims
