// Looking controls up by name and array index, through nested picture boxes,
// as control-array elements come and go; the stacking of windowless controls
// under windows, in drawing order and in what a press finds.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace mj::ui {
namespace {

struct Tree {
    Form form{"Main"};
    PictureBox* table = &form.add<PictureBox>("Pic1", -1);
    PictureBox* strip = &table->add<PictureBox>("Strip", -1);
    Image* tile0 = &table->add<Image>("MJ_Image", 0);
    Label* caption = &strip->add<Label>("Caption", -1);
    Label* outer = &form.add<Label>("Caption", 0);
};

TEST(ControlLookup, FindsByNameAndIndexAtAnyDepth) {
    Tree t;
    EXPECT_EQ(t.form.find("MJ_Image", 0), t.tile0);
    EXPECT_EQ(t.form.find("Caption"), t.caption);  // index -1, two levels down
    EXPECT_EQ(t.form.find("Caption", 0), t.outer);
    EXPECT_EQ(t.form.find("MJ_Image", 1), nullptr);
    EXPECT_EQ(t.form.find("Nothing"), nullptr);
    EXPECT_EQ(t.strip->find("MJ_Image", 0), nullptr);  // not below the strip
    EXPECT_EQ(t.form.findAs<Label>("MJ_Image", 0), nullptr);
}

TEST(ControlLookup, LoadedAndUnloadedElementsComeAndGo) {
    Tree t;
    Control* one = t.table->loadElement("MJ_Image", 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(t.form.find("MJ_Image", 1), one);
    EXPECT_EQ(t.table->loadElement("MJ_Image", 1), one);  // loaded already
    one->bringToFront();                                  // restacking keeps it findable
    EXPECT_EQ(t.form.find("MJ_Image", 1), one);

    EXPECT_TRUE(t.table->unloadElement("MJ_Image", 1));
    EXPECT_EQ(t.form.find("MJ_Image", 1), nullptr);
    EXPECT_FALSE(t.table->unloadElement("MJ_Image", 1));
    EXPECT_FALSE(t.table->unloadElement("MJ_Image", 0));  // the design element stays
    EXPECT_EQ(t.form.find("MJ_Image", 0), t.tile0);

    Control* again = t.table->loadElement("MJ_Image", 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(t.form.find("MJ_Image", 1), again);
    EXPECT_FALSE(again->visible());
    EXPECT_EQ(t.table->loadElement("Caption", 3), nullptr);  // no element 0 in this box
}

TEST(ControlLookup, ArrayElementsMadeOutOfOrderAreFoundByTheirIndex) {
    Form form{"Main"};
    Control* two = &form.add<Image>("Seat", 2);
    Control* zero = &form.add<Image>("Seat", 0);
    Control* one = &form.add<Image>("Seat", 1);
    EXPECT_EQ(form.find("Seat", 0), zero);
    EXPECT_EQ(form.find("Seat", 1), one);
    EXPECT_EQ(form.find("Seat", 2), two);
    EXPECT_EQ(form.find("Seat", 3), nullptr);
    EXPECT_EQ(form.find("Seat", -1), nullptr);
}

// When a name and index repeat, a container's own control comes first, then
// each nested box's tree in the order the boxes were added.
TEST(ControlLookup, OwnControlsComeBeforeNestedOnesAndEarlierBoxesBeforeLater) {
    Form form{"Main"};
    auto& first = form.add<PictureBox>("Pic1", -1);
    auto& inner = first.add<PictureBox>("Inner", -1);
    auto& second = form.add<PictureBox>("Pic2", -1);
    Control* deep = &inner.add<Label>("Dup", -1);
    Control* shallow = &second.add<Label>("Dup", -1);
    Control* nestedOwn = &second.add<Label>("Own", 0);
    Control* own = &form.add<Label>("Own", 0);  // added after the boxes
    Control* nestedOne = &second.add<Label>("Arr", 1);
    Control* ownZero = &form.add<Label>("Arr", 0);

    struct Case {
        const char* what;
        Container* in;
        std::string_view name;
        int index;
        Control* want;
    };
    const Case cases[] = {
        {"own before nested", &form, "Own", 0, own},
        {"from the box itself", &second, "Own", 0, nestedOwn},
        {"first box's tree first", &form, "Dup", -1, deep},
        {"second box alone", &second, "Dup", -1, shallow},
        {"element below, zero here", &form, "Arr", 1, nestedOne},
        {"element zero here", &form, "Arr", 0, ownZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.in->find(c.name, c.index), c.want);
        // Loading an element that is found anywhere below hands it back
        // rather than making another.
        EXPECT_EQ(c.in->loadElement(c.name, c.index), c.want);
    }
    EXPECT_EQ(form.children().size(), 4U);
    EXPECT_EQ(second.children().size(), 3U);
}

TEST(ControlLookup, ArraysStayFoundWhenElementsLeaveFromTheMiddle) {
    Tree t;
    t.tile0->setTag("design");
    std::vector<Control*> loaded{t.tile0};
    for (int i = 1; i <= 4; ++i) loaded.push_back(t.table->loadElement("MJ_Image", i));
    ASSERT_TRUE(t.table->unloadElement("MJ_Image", 2));
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(t.form.find("MJ_Image", i), loaded[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(t.form.find("MJ_Image", 2), nullptr);
    EXPECT_EQ(t.table->loadElement("MJ_Image", 3), loaded[3]);

    Control* two = t.table->loadElement("MJ_Image", 2);  // now the last added
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->index(), 2);
    EXPECT_EQ(two->tag(), "design");
    for (int i : {2, 3, 4}) EXPECT_EQ(t.form.find("MJ_Image", i), i == 2 ? two : loaded[static_cast<std::size_t>(i)]);

    // Unloading from the end leaves the array in order again.
    ASSERT_TRUE(t.table->unloadElement("MJ_Image", 2));
    ASSERT_TRUE(t.table->unloadElement("MJ_Image", 4));
    ASSERT_TRUE(t.table->unloadElement("MJ_Image", 3));
    EXPECT_EQ(t.form.find("MJ_Image", 3), nullptr);
    EXPECT_EQ(t.form.find("MJ_Image", 1), loaded[1]);
    Control* again = t.table->loadElement("MJ_Image", 2);
    EXPECT_EQ(t.form.find("MJ_Image", 2), again);
}

TEST(ControlLookup, ANewElementCopiesElementZeroNotAnotherOfTheName) {
    Form form{"Main"};
    Control* plain = &form.add<Label>("Seat", -1);
    plain->setTag("plain");
    form.add<Label>("Seat", 1).setTag("one");
    form.add<Label>("Seat", 2).setTag("two");
    EXPECT_EQ(form.find("Seat", 0), nullptr);
    EXPECT_EQ(form.loadElement("Seat", 3), nullptr);  // no element 0 to copy
    form.add<Label>("Seat", 0).setTag("zero");
    Control* three = form.loadElement("Seat", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->tag(), "zero");
    EXPECT_EQ(form.find("Seat", 3), three);
    EXPECT_EQ(form.find("Seat"), plain);
}

// A face image with a strip of buttons (a picture box) overlapping its foot,
// a caption label, a viewer component and a text box, added mixed: the
// windows lie over the images and labels whatever the order of making and
// raising, and each layer keeps its own order.
struct Seat {
    Form form{"Main"};
    PictureBox& table = form.add<PictureBox>("Pic1", -1);
    Image& face = table.add<Image>("Tou", 0);
    PictureBox& strip = table.add<PictureBox>("PicLocal", 0);
    Image& button = strip.add<Image>("ImCmd", 0);
    Label& caption = table.add<Label>("Nid", 0);
    Component& viewer = table.add<Component>("videoView", "vshow", 1);
    Image& bank = table.add<Image>("Bank", -1);
    TextBox& chat = table.add<TextBox>("Chat", -1);

    Seat() {
        form.move(0, 0, 300 * 15, 200 * 15);
        table.move(0, 0, 300 * 15, 200 * 15);
        face.move(10, 10, 85, 90);
        strip.move(9, 93, 87, 17);  // its top 7 pixels under the face's foot
        button.move(3, 0, 16, 14);
        caption.move(100, 10, 60, 20);
        viewer.move(150, 10, 80, 60);  // overlaps the caption's right end
        bank.move(140, 20, 40, 40);    // under the viewer's left part
        chat.move(100, 150, 100, 20);
    }
    [[nodiscard]] std::vector<Control*> order() const { return table.children(); }
};

TEST(Stacking, WindowsLieOverImagesAndLabelsAndRestackWithinTheirLayer) {
    Seat s;
    using Order = std::vector<Control*>;
    EXPECT_EQ(s.order(), (Order{&s.face, &s.caption, &s.bank, &s.strip, &s.viewer, &s.chat}));

    struct Step {
        const char* what;
        Control* control;
        bool toFront;
        Order want;
    };
    const Step steps[] = {
        {"a raised face stays under the windows",
         &s.face,
         true,
         {&s.caption, &s.bank, &s.face, &s.strip, &s.viewer, &s.chat}},
        {"a strip sent back stays over the images",
         &s.strip,
         false,
         {&s.caption, &s.bank, &s.face, &s.strip, &s.viewer, &s.chat}},
        {"a viewer sent back goes behind the strip",
         &s.viewer,
         false,
         {&s.caption, &s.bank, &s.face, &s.viewer, &s.strip, &s.chat}},
        {"a raised strip goes over the text box",
         &s.strip,
         true,
         {&s.caption, &s.bank, &s.face, &s.viewer, &s.chat, &s.strip}},
        {"a label sent back goes behind the images",
         &s.bank,
         false,
         {&s.bank, &s.caption, &s.face, &s.viewer, &s.chat, &s.strip}},
        {"a raised label goes over the images only",
         &s.caption,
         true,
         {&s.bank, &s.face, &s.caption, &s.viewer, &s.chat, &s.strip}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.toFront)
            step.control->bringToFront();
        else
            step.control->sendToBack();
        EXPECT_EQ(s.order(), step.want);
        for (std::size_t i = 0; i < step.want.size(); ++i)
            EXPECT_EQ(s.table.zIndexOf(*step.want[i]), static_cast<int>(i));
    }

    // Loaded elements go to the front of their own layer, and an unloaded
    // one leaves both layers in order.
    Control* face1 = s.table.loadElement("Tou", 1);
    Control* strip1 = s.table.loadElement("PicLocal", 1);
    ASSERT_NE(face1, nullptr);
    ASSERT_NE(strip1, nullptr);
    EXPECT_EQ(s.order(), (Order{&s.bank, &s.face, &s.caption, face1, &s.viewer, &s.chat, &s.strip, strip1}));
    ASSERT_TRUE(s.table.unloadElement("Tou", 1));
    s.face.bringToFront();
    EXPECT_EQ(s.order(), (Order{&s.bank, &s.caption, &s.face, &s.viewer, &s.chat, &s.strip, strip1}));
}

TEST(Stacking, APressFindsTheWindowOverARaisedImage) {
    Seat s;
    s.face.bringToFront();
    s.caption.bringToFront();
    s.bank.bringToFront();
    s.strip.sendToBack();
    s.viewer.sendToBack();
    struct Case {
        const char* what;
        int x, y;
        Control* want;
        int localX, localY;
    };
    const Case cases[] = {
        {"the strip's button under the face's foot", 15, 95, &s.button, 3, 2},
        {"the strip itself beside its button", 60, 108, &s.strip, 51, 15},
        {"the face above the strip", 15, 90, &s.face, 5, 80},
        {"the viewer over the raised bank", 155, 30, &s.viewer, 5, 20},
        {"the bank left of the viewer", 145, 30, &s.bank, 5, 10},
        {"the viewer over the caption", 155, 15, &s.viewer, 5, 5},
        {"nothing but the table", 250, 190, &s.table, 250, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hit hit = s.form.controlAt(c.x, c.y);
        EXPECT_EQ(hit.control, c.want);
        EXPECT_EQ(hit.x, c.localX);
        EXPECT_EQ(hit.y, c.localY);
        EXPECT_FALSE(hit.blocked);
    }

    // A disabled button swallows the press, raised face or not.
    s.button.setEnabled(false);
    const Hit hit = s.form.controlAt(15, 95);
    EXPECT_EQ(hit.control, nullptr);
    EXPECT_TRUE(hit.blocked);
    // A component that declines the point lets it through to the bank.
    s.viewer.isHit = [](double, double) { return false; };
    EXPECT_EQ(s.form.controlAt(155, 30).control, &s.bank);
}

}  // namespace
}  // namespace mj::ui
