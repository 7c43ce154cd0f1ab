// window_host.h: what a window host offers the core: a form the client makes
// after start-up (a pop-up) is given a window of its own, and taken back
// before the form is destroyed.
#pragma once

namespace mj::ui {
class Form;
}

namespace mj::platform {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Shows the form as a window while it is visible.
    virtual void attach(ui::Form& form) = 0;
    // Takes the form's window away; the form may be destroyed afterwards.
    virtual void detach(ui::Form& form) = 0;
    // Makes the window of a form given to the host now, hidden while the form
    // is hidden, so that its handle (`Form::windowHandle`) can be handed to
    // the system before the form is first shown.
    virtual void makeWindow(ui::Form& form) = 0;
};

}  // namespace mj::platform
