#!/usr/bin/python3
"""input_e2e.py: the client played by a player's hands under Wine: real key
presses, clicks, double-clicks, wheel turns and drags sent through the X
server (xdotool), against the scripted server playing input.scn.

The scenario sets the table in stages; at each stage's `mark` this runner
plays that stage's cases from the table CASES below, then creates the go file
the scenario's next `await` waits for. Each case is input steps and the effects
they must have, each checked from the server's log (what the client sent), the
client's log, the client's windows as the system sees them (shown, where, the
control with the keyboard focus; asked through input_helper.exe) or the
screen's pixels. A case may restore what it opened in its `undo` steps.

A case marked `xfail` waits for a mend of the window host: it is reported and
does not fail the run while it fails; once it passes the run fails, so the
mark is taken away. Every process is started here and ended by its own id.
"""
import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e  # noqa: E402  (the Wine environment and process helpers)

log = run_e2e.log
CaseFailed = run_e2e.CaseFailed

# Without a custom hall on the launch line: no auto-play, so the countdowns
# give the player their full time, and the window keeps its own title. The
# helper stands in for the hall's window, which the boss key and the leave
# look for.
MAIN = "四人麻将"
HALL = "曲维山庄"
LAUNCH = "tester$secret$%HOST%$%PORT%$E2E$0$$0$$$0$$$0$0$"
EXIT, TALK, SETTINGS, SCORE, HERO, CARD = "退出", "聊天", "音效设置", "战绩板", "英雄榜", "Form1"
POPUPS = [EXIT, TALK, SETTINGS, SCORE, HERO, CARD]

# Places in the main window, in pixels from its top left corner (the 1024x768
# table lies 8, 20 inside the window's frame).
TABLE = (522, 330)  # an empty spot of the table
CHAT_BOX = (444, 768)
TOOLBAR = [(606, 765), (686, 734), (756, 734), (826, 734), (896, 734),
           (686, 766), (756, 766), (826, 766), (896, 766)]
CLAIM = {"chi": (391, 516), "peng": (441, 516), "gang": (491, 516), "hu": (541, 516), "pass": (591, 516)}
EAST_FACE = (736, 65)
SWITCH_TOPS = [40, 96, 152, 208, 256]  # the settings dialog's rows
EXIT_LEAVE, EXIT_STAY = (78, 127), (214, 127)  # the exit dialog's buttons


# ---- input ------------------------------------------------------------------

class Player:
    """Real input through the X server, at places of the client's windows."""

    def __init__(self, env, helper, wine):
        self.env, self.helper, self.wine = env, helper, wine
        self.origin = (0, 0)
        self.focus_text = ""

    def xdo(self, *args):
        subprocess.check_call(["xdotool", *[str(a) for a in args]], env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def state(self, *titles):
        """{title: (shown, rect)} and the focus control's class; the focus
        control's text is kept in `focus_text`."""
        asked = [MAIN, *titles]
        # The helper answers each asked title with a line, found or not; a
        # report without them is a helper that did not get to answer (a Wine
        # start cut short under load), so it is asked again.
        for attempt in range(3):
            out = subprocess.run([self.wine, self.helper, "state", *asked], env=self.env,
                                 capture_output=True, text=True, encoding="utf-8", errors="replace",
                                 stdin=subprocess.DEVNULL, timeout=20).stdout
            answered = {line.split("\t")[0] for line in out.splitlines()}
            if all(t in answered for t in asked):
                break
            log(f"window report incomplete (try {attempt + 1}): {out!r}")
            time.sleep(0.5)
        windows, focus = {}, "none"
        for line in out.splitlines():
            parts = line.rstrip("\r").split("\t")
            if parts[0] == "focus" and len(parts) > 1:
                focus = parts[1]
            elif parts[0] == "focustext":
                self.focus_text = parts[1] if len(parts) > 1 else ""
            elif len(parts) >= 2:
                rect = tuple(int(v) for v in parts[2].split(",")) if len(parts) > 2 else None
                windows[parts[0]] = (parts[1] == "1", rect, parts[3] if len(parts) > 3 else None)
        if MAIN in windows and windows[MAIN][1]:
            self.origin = windows[MAIN][1][:2]
        return windows, focus

    def at(self, place, window=None):
        """Screen pixels of a place in the main window's client area, or in
        the window titled `window` (counted from its top left corner)."""
        if window is None:
            return self.origin[0] + place[0], self.origin[1] + place[1]
        rect = self.state(window)[0].get(window, (False, None))[1]
        if not rect:
            raise CaseFailed(f"no window {window!r}")
        return rect[0] + place[0], rect[1] + place[1]

    def move(self, place, window=None):
        x, y = self.at(place, window)
        self.xdo("mousemove", x, y)
        time.sleep(0.15)

    def click(self, place, window=None, button=1):
        self.move(place, window)
        self.xdo("click", button)
        time.sleep(0.3)

    def double_click(self, place, window=None):
        self.move(place, window)
        self.xdo("click", "--repeat", 2, "--delay", 80, 1)
        time.sleep(0.3)

    def wheel(self, place, window=None, notches=3, down=True):
        self.move(place, window)
        self.xdo("click", "--repeat", notches, "--delay", 60, 5 if down else 4)
        time.sleep(0.3)

    def drag(self, start, by, window=None):
        x, y = self.at(start, window)
        self.xdo("mousemove", x, y)
        time.sleep(0.2)
        self.xdo("mousedown", 1)
        time.sleep(0.2)
        for k in range(1, 11):
            self.xdo("mousemove", x + by[0] * k // 10, y + by[1] * k // 10)
            time.sleep(0.04)
        self.xdo("mouseup", 1)
        time.sleep(0.4)

    def key(self, *names):
        for n in names:
            self.xdo("key", "--", n)
            time.sleep(0.15)
        time.sleep(0.2)

    def type(self, text):
        self.xdo("type", "--delay", 40, "--", text)
        time.sleep(0.2)

    def hide(self, title, button):
        """The window titled `title` hidden by its toolbar button, when shown."""
        if self.state(title)[0].get(title, (False, None))[0]:
            self.click(TOOLBAR[button])
        if self.state(title)[0].get(title, (False, None))[0]:
            raise CaseFailed(f"window {title!r} stays shown")

    def restore(self):
        subprocess.call([self.wine, self.helper, "restore", MAIN], env=self.env, stdin=subprocess.DEVNULL,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        time.sleep(1.0)

    def pixels(self, box):
        """The screen's pixels in box (x, y, w, h of screen pixels) as bytes."""
        x, y, w, h = box
        return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "rgb:-"],
                              env=self.env, capture_output=True, stdin=subprocess.DEVNULL).stdout


# ---- effects ----------------------------------------------------------------

class Effect:
    """One checked effect: `before` runs ahead of the case's steps, `check`
    after them and returns None when the effect is there, else what is
    missing. Checks are retried for a few seconds."""

    def before(self, run):
        pass

    def check(self, run):
        raise NotImplementedError


class Sent(Effect):
    """The client sent a message whose server log line matches."""

    def __init__(self, pattern):
        self.pattern = pattern

    def before(self, run):
        self.start = run.server_log_size()

    def check(self, run):
        text = run.server_log_since(self.start)
        return None if re.search(self.pattern, text, re.MULTILINE) else f"no server log line {self.pattern!r}"


class NotSent(Sent):
    """Nothing matching was sent (checked after a quiet second)."""

    def check(self, run):
        time.sleep(1.0)
        text = run.server_log_since(self.start)
        return f"the client sent {self.pattern!r}" if re.search(self.pattern, text, re.MULTILINE) else None


class Logged(Effect):
    """A line of the client's log matches."""

    def __init__(self, pattern):
        self.pattern = pattern

    def before(self, run):
        self.start = run.client_log_size()

    def check(self, run):
        text = run.client_log_since(self.start)
        return None if re.search(self.pattern, text, re.MULTILINE) else f"no client log line {self.pattern!r}"


class Shown(Effect):
    def __init__(self, title, shown=True):
        self.title, self.shown = title, shown

    def check(self, run):
        windows, _ = run.player.state(self.title)
        now = windows.get(self.title, (False, None))[0]
        return None if now == self.shown else f"window {self.title!r} {'not ' if self.shown else ''}shown"


class Focus(Effect):
    """The keyboard focus is (or with `not_` is not) in a control of this class."""

    def __init__(self, cls, not_=False):
        self.cls, self.not_ = cls, not_

    def check(self, run):
        _, focus = run.player.state()
        if (focus.lower() == self.cls.lower()) != self.not_:
            return None
        return f"the focus is in {focus!r}"


class FocusText(Effect):
    """The control with the keyboard focus is an edit control holding exactly
    this text (the chat box, after the table handed it the focus)."""

    def __init__(self, text):
        self.text = text

    def check(self, run):
        _, focus = run.player.state()
        if focus.lower() != "edit":
            return f"the focus is in {focus!r}, not the chat box"
        now = run.player.focus_text
        return None if now == self.text else f"the chat box holds {now!r}, not {self.text!r}"


class GoneFromScreen(Effect):
    """The window titled `title`, shown before the steps, is neither shown
    after them nor still painted where it stood: the screen's pixels there
    differ from its own."""

    def __init__(self, title):
        self.title = title

    def before(self, run):
        self.rect = run.player.state(self.title)[0].get(self.title, (False, None))[1]
        self.pixels = None
        if self.rect:
            l, t, r, b = self.rect
            self.box = (l, t, r - l, b - t)
            self.pixels = run.player.pixels(self.box)

    def check(self, run):
        if not self.rect or not self.pixels:
            return f"window {self.title!r} was not on the screen before"
        if run.player.state(self.title)[0].get(self.title, (False, None))[0]:
            return f"window {self.title!r} still shown"
        now = run.player.pixels(self.box)
        if not now:
            return "no screen pixels"
        same = sum(1 for i in range(0, min(len(now), len(self.pixels)) - 2, 3) if now[i:i + 3] == self.pixels[i:i + 3])
        # The dialog's own picture gone: most of its pixels have changed.
        return None if same * 3 < len(now) * 2 // 3 else f"window {self.title!r} is still painted on the screen"


class Filled(Effect):
    """The screen in a box of a window holds more than one colour: a list
    there shows lines."""

    def __init__(self, box, window):
        self.box, self.window = box, window

    def check(self, run):
        x, y = run.player.at(self.box[:2], self.window)
        px = run.player.pixels((x, y, self.box[2], self.box[3]))
        if not px:
            return "no screen pixels"
        colours = {px[i:i + 3] for i in range(0, len(px) - 2, 3)}
        return None if len(colours) > 1 else f"the box {self.box} of {self.window!r} is blank"


class Moved(Effect):
    def __init__(self, title, by):
        self.title, self.by = title, by

    def before(self, run):
        self.rect = run.player.state(self.title)[0].get(self.title, (False, None))[1]

    def check(self, run):
        rect = run.player.state(self.title)[0].get(self.title, (False, None))[1]
        if not self.rect or not rect:
            return f"window {self.title!r} is missing"
        dx, dy = rect[0] - self.rect[0], rect[1] - self.rect[1]
        if abs(dx - self.by[0]) <= 4 and abs(dy - self.by[1]) <= 4:
            return None
        return f"window {self.title!r} moved by {dx},{dy}, not {self.by}"


class PanelMoved(Effect):
    """The video panel the client opened last (it has no title: found where
    the client logged it, in twips) moved by `by` pixels."""

    def __init__(self, view, by):
        self.view, self.by = view, by

    def before(self, run):
        self.name, self.rect = None, None
        found = re.findall(rf"^video panel {self.view} opened at (-?\d+),(-?\d+)", run.client_log_since(0),
                           re.MULTILINE)
        if not found:
            return
        x, y = (round(int(v) / 15) + 12 for v in found[-1])
        windows, _ = run.player.state(f"@{x},{y}")
        shown, self.rect, handle = windows.get(f"@{x},{y}", (False, None, None))
        self.name = f"#{handle}" if handle else None

    def check(self, run):
        if not self.name or not self.rect:
            return f"no panel of view {self.view} found"
        rect = run.player.state(self.name)[0].get(self.name, (False, None, None))[1]
        if not rect:
            return "the panel went"
        dx, dy = rect[0] - self.rect[0], rect[1] - self.rect[1]
        if abs(dx - self.by[0]) <= 4 and abs(dy - self.by[1]) <= 4:
            return None
        return f"the panel moved by {dx},{dy}, not {self.by}"


class Changed(Effect):
    """The screen's pixels in a box of the main window (or of a titled
    window) differ from before the steps."""

    def __init__(self, box, window=None):
        self.box, self.window = box, window

    def _box(self, run):
        x, y = run.player.at(self.box[:2], self.window)
        return x, y, self.box[2], self.box[3]

    def before(self, run):
        self.pixels = run.player.pixels(self._box(run))

    def check(self, run):
        now = run.player.pixels(self._box(run))
        if not now or not self.pixels:
            return "no screen pixels"
        return None if now != self.pixels else f"the pixels at {self.box} did not change"


class NoticeOverMain(Effect):
    """A window of its own, shown, `size` pixels large, lies at the centre of
    the main window (the not-enough-fan notice has no title: found by place)."""

    def __init__(self, size):
        self.size = size

    def check(self, run):
        windows, _ = run.player.state(MAIN)
        shown, rect, handle = windows.get(MAIN, (False, None, None))
        if not rect:
            return "no main window"
        cx, cy = (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2
        at = f"@{cx},{cy}"
        over = run.player.state(at)[0].get(at, (False, None, None))
        if not over[0] or not over[1] or over[2] == handle:
            return "no window of its own over the centre of the table"
        w, h = over[1][2] - over[1][0], over[1][3] - over[1][1]
        if abs(w - self.size[0]) > 2 or abs(h - self.size[1]) > 2:
            return f"the window over the table is {w}x{h}, not {self.size[0]}x{self.size[1]}"
        return None


def notice_handle(player):
    """The handle of the window of its own at the centre of the main window,
    None when only the main window lies there."""
    windows, _ = player.state(MAIN)
    _, rect, main = windows[MAIN]
    at = f"@{(rect[0] + rect[2]) // 2},{(rect[1] + rect[3]) // 2}"
    handle = player.state(at)[0][at][2]
    return handle if handle != main else None


def remember_notice(player):
    player.notice = notice_handle(player)


class NoticeHidden(Effect):
    """The window remembered by `remember_notice` is no longer shown."""

    def check(self, run):
        handle = getattr(run.player, "notice", None)
        if not handle:
            return "no notice was found to watch"
        name = f"#{handle}"
        shown = run.player.state(name)[0].get(name, (False, None, None))[0]
        return "the notice stays shown" if shown else None


def close_notice(player):
    """The notice's close box, in its top right corner."""
    windows, _ = player.state(MAIN)
    rect = windows[MAIN][1]
    cx, cy = (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2
    over = player.state(f"@{cx},{cy}")[0][f"@{cx},{cy}"]
    if over[1]:
        player.xdo("mousemove", over[1][0] + 340, over[1][1] + 8)
        time.sleep(0.15)
        player.xdo("click", 1)
        time.sleep(0.3)


class Case:
    def __init__(self, name, steps, effects, undo=None, xfail=None, wait=None):
        self.name, self.steps, self.effects, self.undo, self.xfail = name, steps, effects, undo, xfail
        self.wait = wait  # seconds the effects may take, when not the run's default


# ---- the cases ----------------------------------------------------------------

def p(method, *args, **kw):
    """A step: a Player method with its arguments."""
    return lambda player: getattr(player, method)(*args, **kw)


def table_click():
    return p("click", TABLE)


def chat_then_table():
    """Into the chat box, a few letters, then a click on the table."""
    return [p("click", CHAT_BOX), p("type", "zz"), table_click()]


def clear_chat():
    """The chat box emptied (its edit control knows no select-all key)."""
    return [p("click", CHAT_BOX), p("key", "End"), p("key", *["BackSpace"] * 12), table_click()]




# The chat history window's text area over the table (main window pixels):
# white where the window is drawn, the table's green where it is not.
TALK_AREA = (330, 560, 280, 100)


def keys_cases(after_chat):
    pre = chat_then_table() if after_chat else [table_click()]
    tag = "after_chat" if after_chat else "fresh"
    cases = [
        # The dialog Esc shows takes the keys, so a second Esc goes to it and
        # leaves it open over the table: its stay button closes it.
        Case(f"esc_{tag}", pre + [p("key", "Escape")], [Shown(EXIT)],
             undo=[p("click", EXIT_STAY, EXIT)] + ([] if not after_chat else clear_chat())),
        # The C that completes Alt then C hands the focus to the chat box and
        # stays out of it: the box holds what it held before.
        Case(f"alt_c_{tag}", pre + [p("key", "alt"), p("key", "c")],
             [Shown(TALK), Changed(TALK_AREA), FocusText("zz" if after_chat else "")],
             undo=[p("click", TOOLBAR[1])] + ([] if not after_chat else clear_chat())),
        # Enter on the table hands the focus to the chat box and sends nothing;
        # a second Enter then sends what the box holds.
        Case(f"enter_{tag}", pre + [p("key", "Return")],
             [Focus("Edit"), NotSent(r"C>S cmd 19 ")], undo=clear_chat()),
        # F1 is the boss key in the chat box too.
        Case(f"f1_{tag}", pre + [p("key", "F1")], [Shown(MAIN, False)],
             undo=[p("restore")] + ([] if not after_chat else clear_chat())),
    ]
    return cases


def fresh_cases():
    cases = keys_cases(False)
    cases += [
        # The first letter typed over the table only moves the focus: the box
        # stays empty, and the letters after it make the line.
        Case("typing_over_table", [table_click(), p("type", "o")], [Focus("Edit"), FocusText("")]),
        Case("typing_over_table_then_enter", [p("type", "ver"), p("key", "Return")],
             [Sent(r"C>S cmd 19 seat 1 .*小明说道: ver"), NotSent(r"小明说道: over"), FocusText("")]),
    ]
    cases += keys_cases(True)
    cases += [
        # The toolbar, button by button.
        Case("send_button", [p("click", CHAT_BOX), p("type", "b0"), p("click", TOOLBAR[0])],
             [Sent(r"C>S cmd 19 seat 1 .*小明说道: b0")]),
        Case("chat_button", [p("click", TOOLBAR[1])], [Shown(TALK), Changed(TALK_AREA)],
             undo=[p("click", TOOLBAR[1])]),
        Case("chat_button_hides", [p("click", TOOLBAR[1]), p("click", TOOLBAR[1])], [Shown(TALK, False)]),
        Case("settings_button", [p("click", TOOLBAR[3])], [Shown(SETTINGS)], undo=[p("click", TOOLBAR[3])]),
        Case("minimise_button", [p("click", TOOLBAR[4])], [Shown(MAIN, False)], undo=[p("restore")]),
        # The minimise button's boss key is the window's own: it leaves the
        # exit dialog as it was.
        Case("minimise_button_leaves_the_exit_dialog", [p("click", TOOLBAR[8]), p("click", TOOLBAR[4])],
             [Shown(MAIN, False), Shown(EXIT)], undo=[p("restore"), p("click", EXIT_STAY, EXIT)]),
        # F1 in the chat box runs the chat box's own boss key, which hides it.
        Case("f1_in_chat_box_hides_the_exit_dialog", [p("click", TOOLBAR[8]), p("click", CHAT_BOX), p("key", "F1")],
             [Shown(MAIN, False), Shown(EXIT, False)], undo=[p("restore"), table_click()]),
        Case("result_button", [p("click", TOOLBAR[5])], [Shown(SCORE)], undo=[p("click", TOOLBAR[5])]),
        Case("hero_button", [p("click", TOOLBAR[6])], [Shown(HERO)], undo=[p("click", TOOLBAR[6])]),
        Case("rules_button", [p("click", TOOLBAR[7])], [Logged(r"^browser: .*/gameinfo/tovek/index\.php")]),
        Case("exit_button", [p("click", TOOLBAR[8])], [Shown(EXIT)]),
        # The exit dialog's stay button (the leave button ends the run).
        Case("exit_stay", [p("click", EXIT_STAY, EXIT)], [Shown(EXIT, False), NotSent(r"C>S cmd 16 ")]),
        # The player card when the pointer rests on a mate's face.
        Case("card_on_hover", [p("move", EAST_FACE), p("move", (EAST_FACE[0] + 2, EAST_FACE[1] + 1))],
             [Shown(CARD)], undo=[p("move", TABLE)]),
    ]
    # The settings switches: each click turns its picture over; the video
    # switch also says so in the log. Every switch is clicked back after.
    cases.append(Case("settings_open", [p("click", TOOLBAR[3])], [Shown(SETTINGS)]))
    for i, top in enumerate(SWITCH_TOPS):
        effects = [Changed((130, top + 6, 59, 24), SETTINGS)]
        if i == 4:
            effects.append(Logged(r"^video switch: off"))
        switch = p("click", (159, top + 18), SETTINGS)
        cases.append(Case(f"settings_switch_{i}", [switch], effects, undo=[switch]))
    cases.append(Case("settings_close", [p("click", TOOLBAR[3])], [Shown(SETTINGS, False)]))
    return cases


def stage_cases():
    return {
        "fresh": fresh_cases(),
        "video": video_cases(),
        "turn": [Case("own_tile_click", [p("click", (922, 632))], [Sent(r"C>S cmd 2 seat 1 ")])],
        # After 吃 the choice pictures give half the countdown: one case. The
        # middle picture is the pair 萬 3, 5.
        "chi": [Case("chi_button_then_choice_picture", [p("click", CLAIM["chi"]), p("click", (435, 470))],
                     [Sent(r"C>S cmd 7 seat 1 v 4 8259 8261 8260")])],
        "turn2": [Case("own_tile_click_after_chi", [p("click", (898, 633))], [Sent(r"C>S cmd 2 seat 1 ")])],
        "rightpass": [Case("right_click_pass", [p("click", TABLE, button=3)], [Sent(r"C>S cmd 7 seat 1 v 1 ")])],
        "peng": [Case("peng_button", [p("click", CLAIM["peng"])], [Sent(r"C>S cmd 7 seat 1 v 8 ")])],
        # The hand holds no kong: the button finds no candidate and the offer
        # is answered with the pass when half the decision time (4 s) has run,
        # long before the offer's own 60 s.
        "gang": [Case("gang_button", [p("click", CLAIM["gang"])], [Sent(r"C>S cmd 7 seat 1 v 1 ")], wait=8)],
        # Two kongs, the 红中 and the wild tile: the lower picture, over the
        # 胡 button's place, lays the 红中 alone (0x2015).
        "kong": [
            Case("kong_button_shows_two_pictures", [p("click", CLAIM["gang"])],
                 [NotSent(r"C>S cmd 7 "), Changed((518, 432, 34, 24))]),
            Case("kong_choice_picture", [p("click", (535, 511))], [Sent(r"C>S cmd 7 seat 1 v 64 0 0 8213\b")]),
        ],
        # A win without enough fan: the notice shows in its own window
        # (348 x 63) and nothing is sent; its close box takes it away.
        "zhahu": [Case("hu_without_enough_fan", [p("click", CLAIM["hu"])],
                       [NoticeOverMain((348, 63)), NotSent(r"C>S cmd 7 seat 1 v 128 ")], undo=[close_notice]),
                  # Minimising takes the notice away with the main window.
                  Case("minimise_hides_the_notice",
                       [p("click", CLAIM["hu"]), remember_notice, p("click", TOOLBAR[4])],
                       [Shown(MAIN, False), NoticeHidden()], undo=[p("restore")])],
        "hu": [Case("hu_button", [p("click", CLAIM["hu"])], [Sent(r"C>S cmd 7 seat 1 v 128 ")])],
        "pass": [Case("pass_button", [p("click", CLAIM["pass"])], [Sent(r"C>S cmd 7 seat 1 v 1 ")])],
        "settled": settled_cases(),
        "reload": reload_cases(),
        # The leave unloads the dialog before it minimises the main window:
        # its window goes from the screen with it.
        "leave": [Case("exit_open_to_leave", [p("click", TOOLBAR[8])], [Shown(EXIT)]),
                  Case("exit_leave", [p("click", EXIT_LEAVE, EXIT)],
                       [Sent(r"C>S cmd 16 seat 1 "), Logged(r"^leave message sent"), GoneFromScreen(EXIT)])],
    }


def video_cases():
    """The top seat's video panel: its tool button opens it (at 382, 131 of
    the window, 274 by 214), its caption drags it, its close button closes
    it where the drag left it."""
    return [
        Case("video_panel_button", [p("click", (525, 115))], [Logged(r"^video panel 2 opened at")]),
        Case("video_panel_drag", [p("drag", (470, 139), (-200, 200))], [PanelMoved(2, (-200, 200))]),
        Case("video_panel_close", [p("click", (641 - 200, 139 + 200))], [Logged(r"^video panel 2 closed")]),
    ]


def settled_cases():
    return [
        # First: the ready countdown would send the ready message by itself.
        # The start button also takes both boards away.
        Case("start_button", [p("click", TOOLBAR[2])], [Sent(r"C>S cmd 16 seat 1 v 0 0 0 1"), Shown(SCORE, False)]),
        Case("result_button_after_the_hand", [p("click", TOOLBAR[5])], [Shown(SCORE)]),
        Case("result_board_drag", [p("drag", (320, 417), (-60, -40), SCORE)], [Moved(SCORE, (-60, -40))],
             undo=[p("drag", (260, 377), (60, 40), SCORE)]),
        # The first seat's list of the settlement: 23 lines in 21 rows of 15
        # pixels from 84 down. Its top rows change when it scrolls; its scroll
        # bar's arrows lie at its right edge.
        Case("settlement_list_scroll_bar", [p("click", (149, 390), SCORE), p("click", (149, 390), SCORE)],
             [Changed((8, 86, 130, 60), SCORE)], undo=[p("click", (149, 92), SCORE)] * 2),
        Case("settlement_list_wheel", [p("wheel", (80, 250), SCORE, 3)],
             [Changed((8, 86, 130, 60), SCORE)], undo=[p("wheel", (80, 250), SCORE, 3, False)]),
        Case("hero_button_shows", [p("click", TOOLBAR[6])], [Shown(HERO)]),
        # A click on the sixth row selects it across the board.
        Case("hero_row_click", [p("click", (60, 74 + 5 * 17 + 8), HERO)], [Changed((8, 74 + 5 * 17, 110, 17), HERO)]),
        # Twenty hands in eighteen rows of 17 pixels from 74 down.
        Case("hero_list_scroll_bar", [p("click", (121, 372), HERO), p("click", (121, 372), HERO)],
             [Changed((8, 76, 110, 50), HERO)], undo=[p("click", (121, 82), HERO)] * 2),
        Case("hero_list_wheel", [p("wheel", (60, 200), HERO, 3)],
             [Changed((8, 76, 110, 50), HERO)], undo=[p("wheel", (60, 200), HERO, 3, False)]),
        # The columns keep step: the hand numbers wheeled to their end (rows
        # 2 to 19), a press on their last row (19) selects it in every
        # column, and the first seat's column scrolls it into sight at its
        # own last row, 134 from the board's left.
        Case("hero_columns_keep_step",
             [p("wheel", (60, 200), HERO, 1), p("click", (60, 74 + 17 * 17 + 8), HERO)],
             [Changed((136, 74 + 17 * 17, 100, 17), HERO)],
             undo=[p("wheel", (60, 200), HERO, 1, False)]),
    ]


def reload_cases():
    """The own seat's lists on the settlement board are empty now. Its
    toolbar button hides the board, and that click brings the main window
    over the all-hands board, which its own button (twice) puts in front
    again; a double-click on its first row then shows that hand's board,
    the own seat's list filled again from the hand-history file."""
    return [
        Case("hero_row_double_click",
             [p("hide", SCORE, 5), p("click", TOOLBAR[6]), p("click", TOOLBAR[6]), p("double_click", (60, 82), HERO)],
             [Shown(SCORE), Filled((8, 86, 120, 40), SCORE)], undo=[p("click", TOOLBAR[6])]),
    ]


# ---- the run ----------------------------------------------------------------

class Run:
    def __init__(self, args, server_log, client, player):
        self.args, self.server_log, self.client, self.player = args, server_log, client, player
        self.results = []

    def server_log_size(self):
        return os.path.getsize(self.server_log) if os.path.exists(self.server_log) else 0

    def server_log_since(self, start):
        with open(self.server_log, "rb") as f:
            f.seek(start)
            return f.read().decode("utf-8", errors="replace")

    def client_log_size(self):
        return os.path.getsize(self.client.err_path)

    def client_log_since(self, start):
        with open(self.client.err_path, "rb") as f:
            f.seek(start)
            return run_e2e.TIME_PREFIX.sub("", f.read().decode("utf-8", errors="replace"))

    def play(self, case):
        self.player.state()
        for e in case.effects:
            e.before(self)
        missing = None
        try:
            for step in case.steps:
                step(self.player)
            end = time.monotonic() + (case.wait or self.args.effect_wait)
            while True:
                missing = next((m for m in (e.check(self) for e in case.effects) if m), None)
                if missing is None or time.monotonic() >= end:
                    break
                time.sleep(0.3)
        except (CaseFailed, subprocess.SubprocessError, OSError) as e:
            missing = f"the steps failed: {e}"
        shot = os.path.join(self.args.work, "shots", f"{case.name}.png")
        run_e2e.screenshot(shot, self.player.env)
        for step in case.undo or []:
            try:
                step(self.player)
            except (CaseFailed, subprocess.SubprocessError, OSError) as e:
                log(f"undo of {case.name} failed: {e}")
        ok = missing is None
        if case.xfail:
            verdict = "XPASS" if ok else "xfail"
        else:
            verdict = "pass" if ok else "FAIL"
        log(f"case {case.name}: {verdict}" + ("" if ok else f" ({missing})") +
            (f" [waits for: {case.xfail}]" if case.xfail else ""))
        self.results.append((case.name, verdict, missing, case.xfail))


def parse_args(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--server", required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--helper", required=True, help="input_helper.exe")
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--relay", required=True, help="video_relay binary (native)")
    ap.add_argument("--peer", required=True, help="video_peer binary (native): the top seat's mate")
    ap.add_argument("--work", required=True)
    ap.add_argument("--wine", default="wine")
    ap.add_argument("--wineprefix")
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--effect-wait", type=float, default=3.0, help="seconds an effect may take to show")
    ap.add_argument("--only", action="append", default=[], help="play only these cases (by name)")
    return ap.parse_args(argv)


def wait_mark(path, mark, deadline, server):
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                if re.search(rf"\] mark {re.escape(mark)}$", f.read(), re.MULTILINE):
                    return
        except FileNotFoundError:
            pass
        if not server.running():
            raise CaseFailed(f"the server ended before the mark {mark!r}")
        time.sleep(0.1)
    raise CaseFailed(f"no mark {mark!r} in time")


STAGES = ["fresh", "video", "turn", "chi", "turn2", "rightpass", "peng", "gang", "kong", "zhahu", "hu", "pass",
          "settled", "reload", "leave"]


def run_case(args, procs):
    os.makedirs(os.path.join(args.work, "shots"), exist_ok=True)
    go_dir = os.path.join(args.work, "go")
    os.makedirs(go_dir, exist_ok=True)
    for name in os.listdir(go_dir):
        os.remove(os.path.join(go_dir, name))
    deadline = time.monotonic() + args.timeout
    env = run_e2e.wine_env(args)
    server_log = os.path.join(args.work, "server.log")
    # The video relay on a loopback address of the run's own; the client
    # finds it at its game server's address.
    relay, host = run_e2e.start_relay(args.relay, args.work, deadline)
    procs.append(relay)
    server = run_e2e.Proc("server", [args.server, "--host", host, "--port", "0", "--log", server_log,
                                     "--go-dir", go_dir,
                                     "--timeout", f"{int(args.timeout)}s", args.scenario],
                          args.work, None, stdout=subprocess.PIPE)
    procs.append(server)
    port = run_e2e.read_port(server, deadline)
    hall = run_e2e.Proc("hall", [args.wine, args.helper, "hall", HALL], args.work, env)
    procs.append(hall)
    hall_up = time.monotonic() + 30
    while "hall window up" not in open(hall.out_path, encoding="utf-8", errors="replace").read():
        if time.monotonic() > hall_up or not hall.running():
            raise CaseFailed("the stand-in hall window did not come up")
        time.sleep(0.1)
    client = run_e2e.Proc("client", [args.wine, args.client, LAUNCH.replace("%PORT%", str(port)).replace("%HOST%", host)],
                          args.work, env)
    procs.append(client)
    run = Run(args, server_log, client, Player(env, args.helper, args.wine))
    stages = stage_cases()
    for stage in STAGES:
        wait_mark(server_log, stage, deadline, server)
        time.sleep(1.0)
        for case in stages[stage]:
            if args.only and case.name not in args.only:
                continue
            run.play(case)
        if stage == "fresh":
            # The top seat's mate on the video relay, from the hand start on
            # (it waits for the client there for a bounded time).
            procs.append(run_e2e.Proc("peer", [args.peer, "--host", host, "--port", str(run_e2e.VIDEO_PORT),
                                               "--name", "north", "--link", "tester", "--frames", "5",
                                               "--seconds", "150"], args.work, None))
        open(os.path.join(go_dir, f"{stage}-done"), "w").close()
    code = server.wait(deadline)
    failed = [r for r in run.results if r[1] in ("FAIL", "XPASS")]
    log("results: " + ", ".join(f"{n}={v}" for n, v, _, _ in run.results))
    still = [n for n, v, _, _ in run.results if v == "xfail"]
    if still:
        log("still marked as waiting for a mend: " + ", ".join(still))
    if code != 0:
        raise CaseFailed(f"the server's scenario failed (exit {code})")
    if failed:
        raise CaseFailed("cases failed: " + ", ".join(
            f"{n} ({'passes now: take its xfail mark away' if v == 'XPASS' else m})" for n, v, m, _ in failed))


def main(argv):
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    args = parse_args(argv)
    procs = []
    ok = False
    try:
        run_case(args, procs)
        ok = True
    except CaseFailed as e:
        log(f"FAILED: {e}")
    finally:
        for proc in reversed(procs):
            proc.stop()
    if not ok:
        run_e2e.dump(os.path.join(args.work, "server.log"), "server log")
        run_e2e.dump(os.path.join(args.work, "client.stderr"), "client stderr")
    log("PASSED" if ok else "case failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
