// result_boards_test.cpp: the two result windows as built: every control's
// place, font and colours, the close areas and their pointers, and a closed
// board keeping what it shows.
#include <cmath>

#include "dispatch/dispatch_fixture.h"
#include "results/result_boards.h"

namespace mj::test {
namespace {

// One control's expected frame: its name, its array index, and the left, top, width and height the
// board must give it, in the same units as the board's own width and height. The tests pass index
// -1 for Num, Label1 and Label2, which stand alone.
struct Place {
    const char* name;
    int index;
    double left, top, width, height;
};

// Looks up each listed control on the board and compares its four coordinates, tagging every
// failure with the board, name and index. The ASSERT on a missing control ends only this helper,
// so the rest of the calling test still runs.
void expectPlaces(const ui::Form& board, const std::vector<Place>& places) {
    for (const auto& p : places) {
        const ui::Control* c = board.find(p.name, p.index);
        ASSERT_NE(c, nullptr) << p.name << p.index;
        EXPECT_EQ(c->left(), p.left) << board.name() << "." << p.name << p.index;
        EXPECT_EQ(c->top(), p.top) << board.name() << "." << p.name << p.index;
        EXPECT_EQ(c->width(), p.width) << board.name() << "." << p.name << p.index;
        // A list shows whole rows: its height is the given one down to a row.
        double height = p.height;
        // A ListBox snaps its height down to whole rows, so the expected height is the largest
        // multiple of itemHeight not above the given one. Were a row 180 high, 4920 would give 27
        // rows and 4860.
        if (const auto* list = dynamic_cast<const ui::ListBox*>(c)) {
            height = std::floor(p.height / list->itemHeight()) * list->itemHeight();
        }
        EXPECT_EQ(c->height(), height) << board.name() << "." << p.name << p.index;
    }
}

// Components are in the order ui::Color takes them; the hex in the trailing comment writes the
// same colour with its bytes reversed, as on the next line too.
constexpr ui::Color ListBack{0xFF, 0xC0, 0x80};    // &H0080C0FF
constexpr ui::Color NameYellow{0xFF, 0xFF, 0x80};  // &H0080FFFF
constexpr ui::Color Red{0xFF, 0, 0};

// Each test reads both boards from the client that DispatchFixture builds, through
// client->results.
class ResultBoardsTest : public DispatchFixture {};

// The hands board has four seat faces and names across the top, four tall lists (State 0 to 3)
// under them, four short lists (State 4 to 7) along the bottom, and two close areas at the top
// right.
TEST_F(ResultBoardsTest, TheHandsBoardHasEveryControlWhereItBelongs) {
    const ui::Form& score = *client->results.score;
    EXPECT_EQ(score.caption(), "战绩板");
    EXPECT_EQ(score.width(), 9600);
    EXPECT_EQ(score.height(), 7200);
    expectPlaces(score, {
                            {"Tou", 0, 120, 480, 675, 615},
                            {"Tou", 1, 2520, 480, 675, 615},
                            {"Tou", 2, 4920, 480, 675, 615},
                            {"Tou", 3, 7320, 480, 675, 615},
                            {"ID", 0, 840, 600, 570, 210},
                            {"ID", 1, 3240, 600, 570, 210},
                            {"ID", 2, 5640, 600, 570, 210},
                            {"ID", 3, 8040, 600, 570, 210},
                            {"State", 0, 90, 1260, 2265, 4920},
                            {"State", 1, 2430, 1260, 2325, 4920},
                            {"State", 2, 4830, 1260, 2325, 4920},
                            {"State", 3, 7275, 1260, 2235, 4920},
                            {"State", 4, 120, 6330, 2205, 750},
                            {"State", 5, 2460, 6330, 2265, 750},
                            {"State", 6, 4890, 6330, 2235, 750},
                            {"State", 7, 7290, 6330, 2205, 750},
                            {"Image1", 0, 8970, 120, 285, 345},
                            {"Image1", 1, 9270, 120, 345, 315},
                        });
    // Both boards show each seat's name as 玩家 plus its number in yellow, and every face image
    // stretches to its frame.
    for (int i = 0; i < 4; ++i) {
        const ui::Control& id = *score.find("ID", i);
        EXPECT_EQ(id.caption(), "玩家" + std::to_string(i));
        EXPECT_EQ(id.foreColor(), NameYellow);
        EXPECT_EQ(id.font(), (ui::Font{"宋体", 10.5, true}));
        EXPECT_TRUE(score.find("Tou", i)->stretch());
    }
    // All eight lists share the background and a 9-point bold font; only the bottom row, State 4
    // to 7, must also be red.
    for (int j = 0; j < 8; ++j) {
        const ui::Control& l = *score.find("State", j);
        EXPECT_EQ(l.backColor(), ListBack) << j;
        EXPECT_EQ(l.font(), (ui::Font{"宋体", 9, true})) << j;
        if (j >= 4) {
            EXPECT_EQ(l.foreColor(), Red) << "final line " << j;
        }
    }
}

// The session board has a single Num list at the left, a Grade list under each of the four seats,
// and a sumScore total under each Grade list beside the Label2 caption.
TEST_F(ResultBoardsTest, TheSessionBoardHasEveryControlWhereItBelongs) {
    const ui::Form& hero = *client->results.hero;
    EXPECT_EQ(hero.caption(), "英雄榜");
    EXPECT_EQ(hero.width(), 9825);
    EXPECT_EQ(hero.height(), 6810);
    expectPlaces(hero, {
                           {"Num", -1, 120, 1110, 1815, 4740},     {"Grade", 0, 2010, 1110, 1845, 4710},
                           {"Grade", 1, 3900, 1110, 1875, 4725},   {"Grade", 2, 5910, 1110, 1905, 4710},
                           {"Grade", 3, 7890, 1110, 1845, 4710},   {"Tou", 0, 2040, 360, 615, 615},
                           {"Tou", 1, 3960, 360, 615, 615},        {"Tou", 2, 5880, 360, 615, 615},
                           {"Tou", 3, 7920, 360, 615, 615},        {"ID", 0, 2640, 480, 570, 210},
                           {"ID", 1, 4560, 480, 570, 210},         {"ID", 2, 6480, 480, 570, 210},
                           {"ID", 3, 8520, 480, 570, 210},         {"Label1", -1, 240, 480, 1350, 210},
                           {"Label2", -1, 480, 6120, 1455, 375},   {"sumScore", 0, 2160, 6120, 1695, 375},
                           {"sumScore", 1, 4080, 6120, 1695, 375}, {"sumScore", 2, 6000, 6120, 1695, 375},
                           {"sumScore", 3, 8040, 6120, 1695, 375}, {"Image1", 0, 9120, 120, 255, 255},
                           {"Image1", 1, 9420, 120, 315, 255},
                       });
    // The loop bounds pick the indices by the name's first letter: Num runs once with -1, Grade
    // runs from 0 to 3.
    for (const char* name : {"Num", "Grade"}) {
        for (int i = name[0] == 'N' ? -1 : 0; i < (name[0] == 'N' ? 0 : 4); ++i) {
            const ui::Control& l = *hero.find(name, i);
            EXPECT_EQ(l.backColor(), ListBack) << name << i;
            EXPECT_EQ(l.font(), (ui::Font{"宋体", 10.5, true})) << name << i;
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hero.find("ID", i)->caption(), "玩家" + std::to_string(i));
        EXPECT_EQ(hero.find("ID", i)->foreColor(), NameYellow);
        EXPECT_EQ(hero.find("sumScore", i)->foreColor(), Red);
        EXPECT_EQ(hero.find("sumScore", i)->font(), (ui::Font{"宋体", 12, true}));
    }
    EXPECT_EQ(hero.find("Label1")->caption(), "点击查看明细");
    EXPECT_EQ(hero.find("Label1")->foreColor(), NameYellow);
    EXPECT_EQ(hero.find("Label1")->font(), (ui::Font{"宋体", 10.5, true}));
    EXPECT_EQ(hero.find("Label2")->caption(), "输赢总分：");
    EXPECT_EQ(hero.find("Label2")->foreColor(), Red);
    EXPECT_EQ(hero.find("Label2")->font(), (ui::Font{"宋体", 12, true}));
}

// For each board and each of its two close areas, checks the pointer shown over the area, and that
// a click hides the board without emptying its lists.
TEST_F(ResultBoardsTest, TheCloseAreasHideTheBoardWhichKeepsItsContents) {
    struct Case {
        ui::Form* board;
        int pointer;  // the hand's board shows a hand over its close areas
    };
    const Case cases[] = {{client->results.score.get(), ui::PointerCustom},
                          {client->results.hero.get(), ui::PointerDefault}};
    for (const auto& k : cases) {
        for (int a = 0; a < 2; ++a) {
            ui::Control& area = *k.board->find("Image1", a);
            EXPECT_EQ(area.mousePointer(), k.pointer) << k.board->name() << " close area " << a;
            // One list of that board, State 2 on the hands board and Num on the session board, is
            // refilled with a single item before every click. The check after the click then shows
            // what hiding left behind.
            auto& list = *k.board->findAs<ui::ListBox>(k.board == client->results.score.get() ? "State" : "Num",
                                                       k.board == client->results.score.get() ? 2 : -1);
            list.clear();
            list.addItem("kept");
            // Shown again before each click, so the second close area is also tested against a
            // visible board and not one the first click already hid.
            k.board->setVisible(true);
            ASSERT_TRUE(area.onClick);
            area.onClick();
            EXPECT_FALSE(k.board->visible()) << k.board->name() << " close area " << a;
            EXPECT_EQ(list.items(), std::vector<std::string>{"kept"}) << "hidden, not emptied";
        }
    }
}

// Each board is centred over the table picture, counted from the main form's corner. Were pic1 at
// left 0 with width 12000, the 9600-wide hands board would get left 1500 + 0 + 1200 = 2700.
TEST_F(ResultBoardsTest, BothBoardsAreCentredOverTheTablePicture) {
    client->mainForm.move(1500, 3000);
    ASSERT_NE(client->pic1, nullptr);
    const ui::Control& pic1 = *client->pic1;
    for (ui::Form* board : {client->results.score.get(), client->results.hero.get()}) {
        // Hidden first, so the toggle has to show it, which the next ASSERT checks before the
        // position is read.
        board->setVisible(false);
        if (board == client->results.score.get()) {
            results::toggleHandBoard(*client);
        } else {
            results::toggleHeroBoard(*client);
        }
        ASSERT_TRUE(board->visible()) << board->name();
        EXPECT_EQ(board->left(), 1500 + pic1.left() + (pic1.width() - board->width()) / 2) << board->name();
        EXPECT_EQ(board->top(), 3000 + pic1.top() + (pic1.height() - board->height()) / 2) << board->name();
    }
}

}  // namespace
}  // namespace mj::test
