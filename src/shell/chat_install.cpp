// chat_install.cpp: the chat's place in the running client.
#include "shell/chat_install.h"

#include "link/client.h"
#include "shell/chat_input.h"
#include "shell/chat_windows.h"
#include "shell/shell_windows.h"

namespace mj::shell {

// The four bubble slots are indexed directly by view, so a view outside 0..3 shows nothing and
// makes no bubble.
void showSpeakBubble(link::Client& c, int view, const std::string& phrase) {
    if (view < 0 || view > 3) return;
    auto& box = chatWindows(c).bubbles[static_cast<std::size_t>(view)];
    // A view's first phrase makes its bubble and hands its form to the window host once; later
    // phrases reuse the same bubble, so only the text and the fade timings are passed again.
    if (!box) {
        box = std::make_unique<SpeakBox>(c.p.clock, c.mainForm, c.link.scaleX, c.link.scaleY, view);
        box->onError = [&c](std::string_view what) { c.log("speech bubble fade: " + std::string(what)); };
        giveToWindowHost(c, box->form);
    }
    box->showMe(view, phrase, BubblePeak, BubbleFadeIn, BubbleFadeOut, BubbleHold);
    box->form.setVisible(true);
    c.log("speech bubble at view " + std::to_string(view) + ": " + phrase);
}

void showSpeakBubbleIgnoringErrors(link::Client& c, int view, const std::string& phrase) {
    c.ignoringErrors("speech bubble", [&] { showSpeakBubble(c, view, phrase); });
}

void bubblesOnResize(link::Client& c) {
    const bool minimized = c.mainForm.windowState() == ui::Form::WindowState::Minimized;
    for (auto& box : chatWindows(c).bubbles) {
        if (!box) continue;
        // Minimised hides every bubble already made; otherwise a bubble is reset only while
        // c.link.juNum is above zero, and with it at zero a restore leaves the bubbles as they
        // were.
        if (minimized)
            box->form.setVisible(false);
        else if (c.link.juNum > 0)
            box->reset();
    }
}

void closeBubbles(link::Client& c) {
    // Hidden with their fades stopped; the windows themselves end with the
    // process, so the host never paints a destroyed form.
    for (auto& box : chatWindows(c).bubbles) {
        if (!box) continue;
        // Only the fade-in timer is turned off; the bubble stays in its slot, so a later
        // showSpeakBubble for that view reuses it.
        box->tmrFadeIn->setEnabled(false);
        box->form.setVisible(false);
    }
}

void installChat(link::Client& c) {
    // The input handlers go on the chat box and the Tou faces, the window handlers on imgword1,
    // imgword2 and Lbchat, so the two calls touch different controls.
    installChatInput(c);
    installChatWindows(c);
}

}  // namespace mj::shell
