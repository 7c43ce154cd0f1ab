// player_card.cpp: the player card and the table's hover tooltips.
#include "shell/player_card.h"

#include <algorithm>
#include <cmath>

#include "link/client.h"
#include "link/general.h"
#include "results/amount_text.h"
#include "shell/shell_windows.h"
#include "table/tiles.h"

namespace mj::shell {
namespace {

constexpr double Twips = 15.0;
constexpr int BankHoverId = 451;
constexpr ui::Color CaptionColor{255, 230, 170};
constexpr ui::Color ValueColor{255, 255, 255};
// A value label's design width, and the width of one display column of its
// 12-point font (a double-byte character takes two).
constexpr double ValueWidth = 1020;
constexpr double ColumnWidth = 8 * Twips;

void tipBoth(link::Client& c, std::string_view a, std::string_view b, const std::string& tip) {
    for (std::string_view name : {a, b}) {
        if (ui::Control* x = c.mainForm.find(name)) x->setToolTip(tip);
    }
}

std::string captionOf(link::Client& c, std::string_view name) {
    const ui::Control* x = c.mainForm.find(name);
    return x ? x->caption() : std::string();
}

}  // namespace

// Builds nine caption and value rows, 480 twips apart from a top of 600, so row k sits at 600 +
// 480k; the last row (k = 8) is at 4440. The values start empty, and showPlayerCard fills them in
// and widens them.
void loadPlayerCard(link::Client& c, ui::Form& f) {
    makePopupTranslucent(c, f);
    f.setCaption("Form1");
    f.move(f.left(), f.top(), 220 * Twips, 330 * Twips);
    auto& back = f.add<ui::Image>("Background", -1);
    (void)table::loadPicture(c, static_cast<int>(link::DesignPicture::CardBack), back);
    // Nine rows, one for each entry of CardCaptions; the caption of row k is CardCaptions[k].
    for (int k = 0; k < 9; ++k) {
        const double top = 600 + 480.0 * k;
        auto& caption = f.add<ui::Label>("Label1", k);
        caption.setFont({"隶书", 14.25, true});
        caption.setTransparentBack(true);
        caption.setForeColor(CaptionColor);
        caption.setCaption(std::string(CardCaptions[static_cast<std::size_t>(k)]));
        // The first caption starts at 330 twips and the others at 360; every value label starts at
        // 1920.
        caption.move(k == 0 ? 330 : 360, top, 1500, 300);
        auto& value = f.add<ui::Label>("Inf", k);
        value.setFont({"宋体", 12, false});
        value.setTransparentBack(true);
        value.setForeColor(ValueColor);
        value.move(1920, top, ValueWidth, 300);
    }
}

void showPlayerCard(link::Client& c, int view) {
    // Any view outside 0..3 is ignored, as is a seat whose nickname is empty.
    if (view < 0 || view > 3) return;
    const auto& player = c.dispatch.player[static_cast<std::size_t>(view)];
    if (player.nickName.empty()) return;
    LazyForm& holder = shellWindows(c).information;
    // The card opens only while hidden: from face to face it keeps the first
    // player until the pointer crosses the table.
    if (holder.shown()) return;
    ui::Form& card = holder.get();
    const ui::Form& m = c.mainForm;
    const ui::PictureBox& pic = *c.pic1;
    if (view > 0) {
        // The other seats step across the picture in thirds: the offset is llround((view-1)*width)
        // integer-divided by 3. With a width of 9000, view 3 gives 18000 / 3 = 6000 and view 1
        // gives 0. The card top is 11% down the picture.
        const long long span = std::llround((view - 1) * pic.width());
        card.move(m.left() + pic.left() + static_cast<double>(span / 3), m.top() + pic.top() + pic.height() * 0.11);
    } else {
        // The own seat's card sits at the picture's left edge, 30% down when scaleX is below 1 and
        // 42% down otherwise.
        card.move(m.left() + pic.left(), m.top() + pic.top() + pic.height() * (c.link.scaleX < 1 ? 0.30 : 0.42));
    }
    // In the same order as CardCaptions; any nonzero sex reads 男, zero reads 女.
    const std::string values[9] = {player.nickName,
                                   player.sex != 0 ? "男" : "女",
                                   player.location,
                                   results::amountText(player.score),
                                   results::amountText(player.credit),
                                   std::to_string(player.loginCount),
                                   std::to_string(player.dropCount),
                                   std::to_string(player.winCount),
                                   std::to_string(player.lossCount)};
    for (int k = 0; k < 9; ++k) {
        ui::Control* v = card.find("Inf", k);
        if (!v) continue;
        v->setCaption(values[k]);
        // Sized to its text, on one line: a long value runs on to the card's
        // edge rather than wrapping under itself.
        int columns = 0;
        // Counts display columns, one per single-byte character in the client's codec and two
        // otherwise. "张三ab" gives 6 columns, 720 twips, so the width stays 1020. Ten double-byte
        // characters give 20 columns, 2400 twips.
        for (const std::string& ch : link::utf8Chars(values[k]))
            columns += link::isSingleByteChar(c.p.codec, ch) ? 1 : 2;
        v->setWidth(std::max(ValueWidth, columns * ColumnWidth));
    }
    card.setVisible(true);
}

// Without a multiplier the tips are left as they were; the indicators are
// hidden then anyway.
void diceTooltip(link::Client& c) {
    if (c.dispatch.diceDouble == 0) return;
    // The tooltip is the prefix followed by the label's current caption. A missing label leaves
    // only the prefix.
    tipBoth(c, "imgBeishu", "lblDifen", std::string(DiceTipPrefix) + captionOf(c, "lblDifen"));
}

void wealthTooltip(link::Client& c) {
    if (c.table.isWealthMultiple == 0) return;
    tipBoth(c, "Imgwealth", "lbwealth", std::string(WealthTipPrefix) + captionOf(c, "lbwealth"));
}

void bankMouseMove(link::Client& c) {
    // The flag keeps each pointer move from reloading the picture. It is set even when no Bank
    // control is found.
    if (c.shell.bankHover) return;
    if (ui::Control* bank = c.mainForm.find("Bank")) (void)table::loadPicture(c, BankHoverId, *bank);
    c.shell.bankHover = true;
}

void imgLocationMouseMove(link::Client& c) {
    // The strip next to the bank acts as the way out: it restores the normal picture only while
    // the hover flag is set.
    if (!c.shell.bankHover) return;
    c.shell.bankHover = false;
    if (ui::Control* bank = c.mainForm.find("Bank")) (void)table::loadPicture(c, link::BankNormalId, *bank);
}

void showPlayerCardIgnoringErrors(link::Client& c, int view) {
    c.ignoringErrors("player card", [&] { showPlayerCard(c, view); });
}

void installPlayerCard(link::Client& c) {
    for (int i = 0; i < 4; ++i) {
        // Seat i's face, nickname, cash and level controls all open that seat's card. The lambdas
        // hold the client by reference, so it must outlive these controls.
        for (const char* name : {"Tou", "Nid", "Cash", "Level"}) {
            if (ui::Control* x = c.mainForm.find(name, i))
                x->onMouseMove = [&c, i](const ui::MouseEvent&) { showPlayerCard(c, i); };
        }
    }
    for (const char* name : {"imgBeishu", "lblDifen"}) {
        if (ui::Control* x = c.mainForm.find(name)) x->onMouseMove = [&c](const ui::MouseEvent&) { diceTooltip(c); };
    }
    for (const char* name : {"Imgwealth", "lbwealth"}) {
        if (ui::Control* x = c.mainForm.find(name)) x->onMouseMove = [&c](const ui::MouseEvent&) { wealthTooltip(c); };
    }
    if (ui::Control* bank = c.mainForm.find("Bank"))
        bank->onMouseMove = [&c](const ui::MouseEvent&) { bankMouseMove(c); };
    if (ui::Control* strip = c.mainForm.find("imgLocation"))
        strip->onMouseMove = [&c](const ui::MouseEvent&) { imgLocationMouseMove(c); };
}

}  // namespace mj::shell
