// real_input.h: what the Win32 tests share to drive windows by real input
// (SendInput, as the mouse and keyboard drivers do) and wait for the result.
#pragma once

#include <windows.h>

#include <functional>

namespace mj::platform::win32::realinput {

// Runs the window messages for up to `ms` milliseconds, returning early once
// `done` holds; true when it held.
inline bool pumpUntil(const std::function<bool()>& done, DWORD ms = 1500) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (done && done()) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// One mouse event; an absolute one at a point of the screen.
inline INPUT mouse(DWORD flags, int screenX = 0, int screenY = 0, DWORD data = 0) {
    INPUT i{};
    i.type = INPUT_MOUSE;
    i.mi.dwFlags = flags;
    i.mi.mouseData = data;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute positions run from 0 to 65535 over the primary screen.
        i.mi.dx = MulDiv(screenX, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        i.mi.dy = MulDiv(screenY, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    }
    return i;
}

}  // namespace mj::platform::win32::realinput
