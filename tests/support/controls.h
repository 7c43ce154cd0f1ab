// controls.h: the main window's controls as the tests find them.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "link/client.h"

namespace mj::test {

// The main window's control, which the test expects to exist: a missing one
// throws, which fails the test where it stands, instead of handing back null.
inline ui::Control& control(link::Client& client, std::string_view name, int index = -1) {
    ui::Control* x = client.mainForm.find(name, index);
    if (!x) throw std::runtime_error("no control " + std::string(name));
    return *x;
}

// The resource number the control shows, 0 for none.
inline int shownResource(const ui::Control& x) { return x.picture() ? x.picture()->resourceId : 0; }

}  // namespace mj::test
