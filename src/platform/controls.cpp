// controls.cpp: the control model's bookkeeping (geometry, stacking, arrays).
#include "platform/controls.h"

#include <algorithm>
#include <cmath>

namespace mj::ui {

Control::Control(Kind kind, std::string name, int index) : kind_(kind), name_(std::move(name)), index_(index) {}

Form* Control::form() { return form_; }

// Rounds to the nearest pixel with halves going up in size: 157.5 units at 15 units per pixel is
// 10.5, which gives 11.
int toPixels(double units, double unitsPerPixel) { return static_cast<int>(std::lround(units / unitsPerPixel)); }

namespace {
// Form children are clipped to a square reaching 2^30 pixels each way, which in effect does not
// clip them at all.
constexpr int Far = 1 << 30;

// Where the host draws a control: its rectangle in window pixels (from which
// its children are offset) and the part of it that shows (to which they are
// cut). False when nothing of it shows.
bool place(const Control& c, PixelRect& rect, PixelRect& shown) {
    // A control without a parent, a form included, is never placed, so its painted rectangle is
    // empty.
    const Container* parent = c.parent();
    if (!c.visible() || !parent) return false;
    int ox = 0, oy = 0;
    PixelRect clip{-Far, -Far, Far, Far};
    // Each container between the control and the form places itself first. Its rectangle offsets
    // the child and its shown part cuts it, so a hidden or fully clipped ancestor hides the child
    // too.
    if (parent->kind() != Kind::Form) {
        PixelRect parentRect;
        if (!place(*parent, parentRect, clip)) return false;
        ox = parentRect.left;
        oy = parentRect.top;
    }
    // Coordinates are in the parent's units: left 300 at 15 units per pixel inside a picture box
    // placed at pixel 10 gives 30.
    const double upp = parent->unitsPerPixel();
    rect.left = ox + toPixels(c.left(), upp);
    rect.top = oy + toPixels(c.top(), upp);
    rect.right = rect.left + toPixels(c.width(), upp);
    rect.bottom = rect.top + toPixels(c.height(), upp);
    shown = intersect(rect, clip);
    return !shown.empty();
}
}  // namespace

PixelRect Control::paintedRect() const {
    PixelRect rect, shown;
    return place(*this, rect, shown) ? shown : PixelRect{};
}

// A control with no form records nothing.
void Control::noteRect() {
    // A window already due to be painted whole gains nothing from a rectangle
    // (as from the first change after it is made until the host first paints
    // it), so the rectangle is not worked out for it.
    Form* f = form();
    if (!f || f->dirty_.all()) return;
    const PixelRect r = paintedRect();
    if (!r.empty()) f->dirty_.add(r);
}

// Called before a change, so the old rectangle is recorded; changed() then records the new one. A
// move from left 0 to 50 repaints both the area left and the area covered.
void Control::willChange() { noteRect(); }

void Control::changed() {
    // A form's painted rectangle is always empty, so a change to it marks the whole window
    // instead.
    if (kind_ == Kind::Form) {
        static_cast<Form*>(this)->dirty_.addAll();
    } else {
        noteRect();
    }
    notify();
}

// Every notification climbs to the parent. A form has no parent and tells itself, which ends in
// Form::childChanged.
void Control::notify() {
    if (parent_) {
        parent_->childChanged();
    } else if (kind_ == Kind::Form) {
        static_cast<Form*>(this)->childChanged();
    }
}

// Each setter returns early on an equal value, so nothing is repainted or notified.
void Control::setLeft(double v) {
    if (left_ != v) {
        willChange();
        left_ = v;
        changed();
    }
}
void Control::setTop(double v) {
    if (top_ != v) {
        willChange();
        top_ = v;
        changed();
    }
}
void Control::setWidth(double v) {
    if (width_ != v) {
        willChange();
        width_ = v;
        changed();
    }
}
void Control::setHeight(double v) {
    if (height_ != v) {
        willChange();
        height_ = v;
        changed();
    }
}
// The coordinates are set one at a time, so a diagonal move also records the rectangle at the new
// left and old top.
void Control::move(double left, double top) {
    setLeft(left);
    setTop(top);
}
void Control::move(double left, double top, double width, double height) {
    setLeft(left);
    setTop(top);
    setWidth(width);
    setHeight(height);
}
// When hiding, willChange records the visible area and changed finds nothing. When showing, the
// reverse happens.
void Control::setVisible(bool v) {
    if (visible_ != v) {
        willChange();
        visible_ = v;
        changed();
    }
}
// The enabled state does not move the control, so only its current rectangle needs painting.
void Control::setEnabled(bool v) {
    if (enabled_ != v) {
        enabled_ = v;
        changed();
    }
}

// No equality test is made here, so setting the same picture still repaints.
void Control::setPicture(PictureRef p) {
    willChange();
    picture_ = std::move(p);
    // An image that does not stretch takes its picture's size, in its
    // container's units.
    if (kind_ == Kind::Image && !stretch_ && picture_ && parent_) {
        const double u = parent_->unitsPerPixel();
        width_ = picture_->width * u;
        height_ = picture_->height * u;
    }
    changed();
}
// Changing stretch does not resize; the picture's size is taken again only on the next setPicture.
void Control::setStretch(bool v) {
    if (stretch_ != v) {
        stretch_ = v;
        changed();
    }
}
void Control::setCaption(std::string text) {
    if (caption_ != text) {
        caption_ = std::move(text);
        changed();
    }
}
void Control::setFont(Font f) {
    if (!(font_ == f)) {
        font_ = std::move(f);
        changed();
    }
}
// Going through setFont means an unchanged size causes no repaint.
void Control::setFontSize(double size) {
    Font f = font_;
    f.size = size;
    setFont(std::move(f));
}
void Control::setForeColor(Color c) {
    if (!(foreColor_ == c)) {
        foreColor_ = c;
        changed();
    }
}
void Control::setBackColor(Color c) {
    if (!(backColor_ == c)) {
        backColor_ = c;
        changed();
    }
}
void Control::setTransparentBack(bool v) {
    if (transparentBack_ != v) {
        transparentBack_ = v;
        changed();
    }
}
void Control::setAlignment(Align a) {
    if (alignment_ != a) {
        alignment_ = a;
        changed();
    }
}
// A tooltip change triggers no repaint and no notification.
void Control::setToolTip(std::string text) { toolTip_ = std::move(text); }

// Without a parent, bringToFront and sendToBack do nothing, and restacking stays inside the
// control's own layer.
void Control::bringToFront() {
    if (parent_) parent_->moveToFront(*this);
}
void Control::sendToBack() {
    if (parent_) parent_->moveToBack(*this);
}

// Plain field copies with no willChange or changed, so nothing is repainted. Kind, name, index,
// parent and form are not copied. loadElement relies on adopt to paint the copy.
void Control::copyPropertiesFrom(const Control& o) {
    left_ = o.left_;
    top_ = o.top_;
    width_ = o.width_;
    height_ = o.height_;
    visible_ = o.visible_;
    enabled_ = o.enabled_;
    picture_ = o.picture_;
    stretch_ = o.stretch_;
    caption_ = o.caption_;
    font_ = o.font_;
    foreColor_ = o.foreColor_;
    backColor_ = o.backColor_;
    transparentBack_ = o.transparentBack_;
    alignment_ = o.alignment_;
    toolTip_ = o.toolTip_;
    mousePointer_ = o.mousePointer_;
    tag_ = o.tag_;
    native_ = o.native_;
}

// ---- ListBox

void TextBox::setText(std::string t) {
    // After the caption changes, the selection is clamped to the new text: selection start 5 in
    // "hello" becomes 2 in "hi". onChange fires only on a real change.
    if (t == text()) return;
    setCaption(std::move(t));
    setSelStart(selStart_);
    if (onChange) onChange();
}
namespace {
// Characters, not bytes: continuation bytes start none.
int charCount(const std::string& text) {
    int count = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    return count;
}
}  // namespace

void TextBox::setSelStart(int chars) {
    const int count = charCount(text());
    // The length is clamped again to fit after the new start: with 5 characters and length 3,
    // setSelStart(4) leaves length 1.
    const int start = std::clamp(chars, 0, count);
    const int length = std::clamp(selLength_, 0, count - start);
    if (start == selStart_ && length == selLength_) return;
    selStart_ = start;
    selLength_ = length;
    changed();
}
void TextBox::setSelLength(int chars) {
    // Clamped to the characters after the start: with 5 characters and start 2, a request for 10
    // gives 3.
    const int length = std::clamp(chars, 0, charCount(text()) - selStart_);
    if (length == selLength_) return;
    selLength_ = length;
    changed();
}
void TextBox::setFocus() {
    // With no focus handler the focus is taken at once.
    if (onFocusRequest)
        onFocusRequest();
    else
        focusChanged(true);
}
void TextBox::focusChanged(bool has) {
    // A repeated state raises no focus events.
    if (has == hasFocus_) return;
    hasFocus_ = has;
    if (has && onGotFocus) onGotFocus();
    if (!has && onLostFocus) onLostFocus();
}

void ListBox::setListIndex(int i) {
    // An index below 0 or at or beyond the count clears the selection to -1. changed() runs in
    // every case.
    listIndex_ = (i >= 0 && i < listCount()) ? i : -1;
    // As a system list box does, the selected row comes into view at the
    // nearer edge; a native one does so by itself.
    if (listIndex_ >= 0 && !native()) showRow(listIndex_);
    changed();
}
// Scrolls as little as possible. A row above the top becomes the top. With a page of 5 rows and
// top 0, row 7 makes the top 3, capped at maxTopIndex.
void ListBox::showRow(int row) {
    const int page = visibleRows();
    if (row < topIndex_)
        topIndex_ = row;
    else if (row >= topIndex_ + page)
        topIndex_ = std::min(row - page + 1, maxTopIndex());
}

void ListBox::clear() {
    items_.clear();
    // The top and the selection are reset along with the items.
    topIndex_ = 0;
    listIndex_ = -1;
    changed();
}
void ListBox::addItem(std::string item) {
    items_.push_back(std::move(item));
    changed();
}
void ListBox::setTopIndex(int i) {
    // Clamped to the last item rather than to maxTopIndex. scrollBy and scrollBar cap the value
    // themselves.
    const int last = std::max(0, listCount() - 1);
    topIndex_ = std::clamp(i, 0, last);
    changed();
}
double ListBox::itemHeight() const {
    // One text line of the font in pixels (points at 96 dpi plus leading),
    // converted to the container's units.
    const double px = std::ceil(font().size * 96.0 / 72.0) + 3.0;
    const double u = parent() ? parent()->unitsPerPixel() : 1.0;
    return px * u;
}
void ListBox::setHeight(double v) {
    const double line = itemHeight();
    // Heights are rounded down to whole lines, with at least one: with 225-unit lines, 1000
    // becomes 900 and 100 becomes 225.
    const double lines = std::max(1.0, std::floor(v / line));
    Control::setHeight(lines * line);
}
namespace {
// A control without a parent is measured as if its units were pixels.
double unitsOf(const Control& c) { return c.parent() ? c.parent()->unitsPerPixel() : 1.0; }
}  // namespace
int ListBox::widthPixels() const { return toPixels(width(), unitsOf(*this)); }
int ListBox::heightPixels() const { return toPixels(height(), unitsOf(*this)); }
int ListBox::visibleRows() const {
    // A line of at least one pixel prevents division by zero. A 60-pixel list with 15-pixel lines
    // shows 4 rows, and never fewer than 1.
    const int line = std::max(1, toPixels(itemHeight(), unitsOf(*this)));
    return std::max(1, heightPixels() / line);
}
void ListBox::scrollBy(int rows) {
    // The start is capped at maxTopIndex first: with a maximum of 6 and a top of 8, scrolling by
    // -1 gives 5.
    const int top = std::clamp(std::min(topIndex_, maxTopIndex()) + rows, 0, maxTopIndex());
    if (top != topIndex_) setTopIndex(top);
}
bool ListBox::navigationKey(int keyCode) {
    // These are the Windows virtual-key codes.
    constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36, Up = 38, Down = 40;
    const int last = listCount() - 1;
    const int page = visibleRows();
    int to = listIndex_;
    // A page key moves page-1 rows, so one row of the old page stays in view: with 4 rows per
    // page, index 2 and Page Down go to 5. With no selection, Up, Down and Page Up go to row 0 and
    // Page Down goes to row page-1.
    switch (keyCode) {
    case Up:
        to = listIndex_ < 0 ? 0 : listIndex_ - 1;
        break;
    case Down:
        to = listIndex_ + 1;
        break;
    case PageUp:
        to = listIndex_ < 0 ? 0 : listIndex_ - (page - 1);
        break;
    case PageDown:
        to = listIndex_ < 0 ? page - 1 : listIndex_ + (page - 1);
        break;
    case Home:
        to = 0;
        break;
    case End:
        to = last;
        break;
    default:
        return false;
    }
    // Navigation keys are reported as handled even on an empty list.
    if (last < 0) return true;
    to = std::clamp(to, 0, last);
    // Setting the selection brings it into view, even when it stays.
    setListIndex(to);
    return true;
}
// All values are in pixels within the list, and the bar sits on its right edge.
ListBox::ScrollBar ListBox::scrollBar() const {
    ScrollBar b;
    if (!showsScrollBar()) return b;
    b.height = heightPixels();
    b.width = std::min(ScrollBarWidth, widthPixels());
    b.left = widthPixels() - b.width;
    // A bar shorter than two whole buttons squeezes them, as the system's do.
    b.arrow = std::min(ScrollBarWidth, b.height / 2);
    const int track = b.height - 2 * b.arrow;
    constexpr int MinThumb = 8;
    // A track under 8 pixels leaves only the arrows, and the thumb fields are not set.
    if (track < MinThumb) return b;
    const int rows = visibleRows();
    // The thumb's share of the track equals the share of rows shown: a 100-pixel track, 4 rows and
    // 20 items give 20 pixels. A top of 8 out of a range of 16 puts the thumb 40 pixels below the
    // upper arrow.
    b.thumbHeight = std::clamp(track * rows / std::max(1, listCount()), MinThumb, track);
    const int range = maxTopIndex();
    const int top = std::min(topIndex_, range);
    b.thumbTop = b.arrow + (range > 0 ? (track - b.thumbHeight) * top / range : 0);
    return b;
}
ListBox::ScrollPart ListBox::scrollPartAt(int x, int y) const {
    const ScrollBar b = scrollBar();
    // The arrows are tested before the thumb, so on a squeezed bar they take priority.
    if (b.width <= 0 || x < b.left || x >= b.left + b.width || y < 0 || y >= b.height) return ScrollPart::None;
    if (y < b.arrow) return ScrollPart::LineUp;
    if (y >= b.height - b.arrow) return ScrollPart::LineDown;
    if (b.thumbHeight == 0) return ScrollPart::None;
    if (y < b.thumbTop) return ScrollPart::PageUp;
    if (y >= b.thumbTop + b.thumbHeight) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}
void ListBox::scrollByPart(ScrollPart part) {
    const int page = visibleRows();
    switch (part) {
    case ScrollPart::LineUp:
        scrollBy(-1);
        break;
    case ScrollPart::LineDown:
        scrollBy(1);
        break;
    case ScrollPart::PageUp:
        scrollBy(-page);
        break;
    case ScrollPart::PageDown:
        scrollBy(page);
        break;
    // Thumb drags are turned into a top row by topIndexForThumb, not here.
    case ScrollPart::Thumb:
    case ScrollPart::None:
        break;
    }
}
int ListBox::topIndexForThumb(int thumbTop) const {
    const ScrollBar b = scrollBar();
    const int free = b.height - 2 * b.arrow - b.thumbHeight;
    if (b.thumbHeight == 0 || free <= 0) return std::min(topIndex_, maxTopIndex());
    const int range = maxTopIndex();
    const int at = std::clamp(thumbTop - b.arrow, 0, free);
    // This is the inverse of the thumb position, rounded to the nearest row: with 80 free pixels
    // and a range of 16, an offset of 42 gives (672+40)/80 = 8.
    return (at * range + free / 2) / free;
}
void ListBox::copyPropertiesFrom(const Control& other) {
    Control::copyPropertiesFrom(other);
    // Items are copied only from another list box; the selection and the top row are not copied.
    if (auto* l = dynamic_cast<const ListBox*>(&other)) items_ = l->items_;
}

// ---- Container

Control* Container::Named::at(int index) const {
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < elements.size();
    // When atOwnIndex holds, element k has index k, so a direct lookup is exact. A negative index
    // is never in range.
    if (atOwnIndex) return inRange ? elements[static_cast<std::size_t>(index)] : nullptr;
    // Control arrays are made in index order, so the entry at the index is
    // nearly always the one; the scan covers arrays made otherwise.
    if (inRange && elements[static_cast<std::size_t>(index)]->index() == index)
        return elements[static_cast<std::size_t>(index)];
    for (Control* c : elements) {
        if (c->index() == index) return c;
    }
    return nullptr;
}

Control* Container::Named::prototype() const {
    if (atOwnIndex) return elements.empty() ? nullptr : elements.front();
    // Scanning from the back means the element 0 added last wins.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if ((*it)->index() == 0) return *it;
    }
    return nullptr;
}

void Container::Named::add(Control& c) {
    // The flag stays true only while each element arrives at its own position: adding 0, 1, 2
    // keeps it, and then adding 5 clears it.
    atOwnIndex = atOwnIndex && c.index() == static_cast<int>(elements.size());
    elements.push_back(&c);
}

void Container::Named::remove(const Control& c) {
    std::erase(elements, &c);
    // An unload from the middle leaves the later elements off their index, and
    // unloading those too mends it; unloads are rare enough to look afresh.
    atOwnIndex = true;
    // With elements 0, 1, 2, removing 1 leaves 2 at position 1 and clears the flag. Removing 2 as
    // well sets it again.
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (elements[k]->index() != static_cast<int>(k)) {
            atOwnIndex = false;
            break;
        }
    }
}

void Container::adopt(std::unique_ptr<Control> child) {
    // On first use of a name, operator[] creates its empty entry.
    Named& named = byName_[child->name()];
    adopt(std::move(child), named);
}

void Container::adopt(std::unique_ptr<Control> child, Named& named) {
    child->parent_ = this;
    child->form_ = form_;
    Control& ref = *child;
    named.add(ref);
    // Nested containers are recorded so that find and loadElement can search below this one.
    if (auto* sub = dynamic_cast<Container*>(&ref)) nested_.push_back(sub);
    // In front of its own layer: a new image goes under the windows already
    // there.
    if (ref.windowless()) {
        // children_ runs back to front with windowless controls first: with [img1 | btn1], adding
        // img2 gives [img1, img2 | btn1].
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(windowless_), std::move(child));
        ++windowless_;
    } else {
        children_.push_back(std::move(child));
    }
    // changed() paints the new child and notifies upward; form_ has already been set for noteRect.
    ref.changed();
}

Control* Container::find(std::string_view name, int index) const {
    if (auto it = byName_.find(name); it != byName_.end()) {
        if (Control* hit = it->second.at(index)) return hit;
    }
    // Own names are searched first, then each nested container depth-first in the order they were
    // adopted, and the first match wins.
    for (Container* sub : nested_) {
        if (Control* hit = sub->find(name, index)) return hit;
    }
    return nullptr;
}

std::vector<Control*> Container::children() const {
    std::vector<Control*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

// Position 0 is the bottom of the stack; -1 means the control is not a direct child.
int Container::zIndexOf(const Control& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) return static_cast<int>(i);
    }
    return -1;
}

std::pair<Container::Slot, Container::Slot> Container::layerOf(const Control& c) {
    const auto split = children_.begin() + static_cast<std::ptrdiff_t>(windowless_);
    return c.windowless() ? std::pair{children_.begin(), split} : std::pair{split, children_.end()};
}

void Container::moveToFront(Control& c) {
    const auto [begin, end] = layerOf(c);
    auto it = std::find_if(begin, end, [&](const auto& p) { return p.get() == &c; });
    if (it == end) return;
    // Restacking shows or hides parts of it: its rectangle is painted again.
    if (it + 1 != end) c.noteRect();
    std::rotate(it, it + 1, end);
    c.notify();
}

void Container::moveToBack(Control& c) {
    const auto [begin, end] = layerOf(c);
    auto it = std::find_if(begin, end, [&](const auto& p) { return p.get() == &c; });
    if (it == end) return;
    if (it != begin) c.noteRect();
    std::rotate(begin, it, it + 1);
    c.notify();
}

Hit Container::controlAt(int x, int y) const {
    const double upp = unitsPerPixel();
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control* c = it->get();
        if (!c->visible()) continue;
        const int l = toPixels(c->left(), upp), t = toPixels(c->top(), upp);
        const int w = toPixels(c->width(), upp), h = toPixels(c->height(), upp);
        if (x < l || y < t || x >= l + w || y >= t + h) continue;
        // isHit receives the point relative to the control, in container units.
        if (c->isHit && !c->isHit((x - l) * upp, (y - t) * upp)) continue;
        if (c->kind() == Kind::PictureBox) {
            // A picture box gives its own children first claim. If none of them is hit, the
            // picture box itself is the hit.
            const Hit inner = static_cast<const Container&>(*c).controlAt(x - l, y - t);
            if (inner.control || inner.blocked) return inner;
        }
        // A disabled control blocks everything beneath it instead of letting the click fall
        // through.
        if (!c->enabled()) return Hit{nullptr, 0, 0, true};
        return Hit{c, x - l, y - t, false};
    }
    return {};
}

namespace {
std::unique_ptr<Control> makeLike(const Control& proto, int index) {
    switch (proto.kind()) {
    case Kind::Image:
        return std::make_unique<Image>(proto.name(), index);
    case Kind::Label:
        return std::make_unique<Label>(proto.name(), index);
    case Kind::TextBox:
        return std::make_unique<TextBox>(proto.name(), index);
    case Kind::ListBox:
        return std::make_unique<ListBox>(proto.name(), index);
    case Kind::PictureBox:
        return std::make_unique<PictureBox>(proto.name(), index);
    case Kind::Component:
        return std::make_unique<Component>(static_cast<const Component&>(proto).type(), proto.name(), index);
    // A form cannot be an array element.
    case Kind::Form:
        return nullptr;
    }
    return nullptr;
}
}  // namespace

Control* Container::loadElement(std::string_view name, int index) {
    // One lookup serves both the element asked for and its element 0.
    auto it = byName_.find(name);
    Control* proto = nullptr;
    if (it != byName_.end()) {
        // An existing element is returned as it is.
        if (Control* here = it->second.at(index)) return here;
        proto = it->second.prototype();
    }
    for (Container* sub : nested_) {
        if (Control* below = sub->find(name, index)) return below;
    }
    // The prototype must be in this container; an element 0 in a nested container is not used to
    // make new elements. A non-null proto also means it is valid for adopt.
    if (!proto) return nullptr;
    auto made = makeLike(*proto, index);
    if (!made) return nullptr;
    made->copyPropertiesFrom(*proto);
    // A newly loaded element starts hidden, like its siblings loaded at run time.
    made->visible_ = false;
    Control& ref = *made;
    adopt(std::move(made), it->second);
    return &ref;
}

bool Container::unloadElement(std::string_view name, int index) {
    // Element 0 and negative indexes are never unloaded, and only direct children are.
    if (index <= 0) return false;
    auto named = byName_.find(name);
    if (named == byName_.end() || !named->second.at(index)) return false;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& p) { return p->name() == name && p->index() == index; });
    if (it == children_.end()) return false;
    (*it)->willChange();
    Control* gone = it->get();
    named->second.remove(*gone);
    nested_.erase(std::remove(nested_.begin(), nested_.end(), gone), nested_.end());
    if (gone->windowless()) --windowless_;
    children_.erase(it);
    // The control is gone, so the container notifies instead of the child.
    childChanged();
    return true;
}

// ---- Form

void Form::setWindowState(WindowState s) {
    if (windowState_ == s) return;
    windowState_ = s;
    changed();
    // onResize runs only on a real change, after the repaint has been marked.
    if (onResize) onResize();
}

void Form::setTopmost(bool on) {
    // No equality test is made, so each call repaints and notifies.
    topmost_ = on;
    changed();
}

void Form::setAlpha(int a) {
    alpha_ = a;
    changed();
}

void Form::setRegion(std::vector<Rect> rects) {
    region_ = std::move(rects);
    changed();
}

void Form::childChanged() {
    // Every change, from any depth, ends here and fires onChanged once per change.
    if (onChanged) onChanged();
}

}  // namespace mj::ui
