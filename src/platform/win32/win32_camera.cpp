// win32_camera.cpp: the test-card camera.
#include "platform/win32/win32_camera.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win32/win32_forms.h"
#include "video/frame_bitmap.h"

namespace mj::platform::win32 {
namespace {

// The timer id that wndProc matches against WM_TIMER's wParam.
constexpr UINT_PTR FrameTimer = 1;
// At 125 ms a tick, the card produces about eight frames a second.
constexpr UINT FrameMillis = 125;

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures the wide length. The second call fills a string of exactly that
    // length. The early return spares both calls on empty text.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// A hue per name, so every seat's card looks different.
COLORREF tint(const std::string& name, int bar) {
    // An FNV-1a style hash of the name. Only its value mod 6 is used, as the starting colour.
    unsigned h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    const int base = static_cast<int>(h % 6);
    static const COLORREF bars[6] = {RGB(200, 60, 60),  RGB(60, 170, 70),  RGB(60, 90, 200),
                                     RGB(210, 180, 40), RGB(160, 60, 180), RGB(40, 170, 180)};
    // Each of the six bars gets a different colour, rotated by the name. With base 4, bar 3 takes
    // bars[1].
    return bars[(base + bar) % 6];
}

}  // namespace

Win32TestCardCamera::Win32TestCardCamera() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Win32TestCardCamera::wndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MjTestCardCamera";
    RegisterClassW(&wc);
    // A message-only window, which exists only to receive this camera's timer ticks.
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // wndProc reads this pointer back to reach the camera that owns the timer.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32TestCardCamera::~Win32TestCardCamera() {
    // The timer is killed before its window goes.
    stopCapture();
    DestroyWindow(window_);
}

int Win32TestCardCamera::startCapture() {
    wchar_t flag[8] = {};
    // A variable starting with '1' refuses capture with 1 and starts no timer.
    if (GetEnvironmentVariableW(L"MJ_NO_CAMERA", flag, 8) > 0 && flag[0] == L'1') return 1;
    // Repeated starts keep the single running timer instead of resetting it.
    if (!capturing_) SetTimer(window_, FrameTimer, FrameMillis, nullptr);
    capturing_ = true;
    return 0;
}

void Win32TestCardCamera::stopCapture() {
    if (capturing_) KillTimer(window_, FrameTimer);
    capturing_ = false;
}

LRESULT CALLBACK Win32TestCardCamera::wndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_TIMER && w == FrameTimer) {
        auto* self = reinterpret_cast<Win32TestCardCamera*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // A tick still queued after stopCapture is dropped by the `capturing_` check.
        if (self && self->capturing_) self->frame();
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void Win32TestCardCamera::frame() {
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = topDownDib(dc, Width, Height, &bits);
    // If the DIB cannot be made, this tick is skipped and `frames_` does not advance.
    if (!bmp || !bits) {
        DeleteDC(dc);
        return;
    }
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int b = 0; b < 6; ++b) {
        RECT r{b * Width / 6, 0, (b + 1) * Width / 6, Height};
        HBRUSH br = CreateSolidBrush(tint(label_, b));
        FillRect(dc, &r, br);
        DeleteObject(br);
    }
    // A bar that sweeps across, so a frozen picture shows.
    const int x = static_cast<int>(frames_ * 4 % Width);
    // The sweep moves 4 pixels a frame and wraps at Width. With a Width of 160, frame 50 puts it
    // at x 40.
    RECT sweep{x, Height - 14, x + 12, Height - 4};
    FillRect(dc, &sweep, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A black band, rows 34 to 86, behind the name (36 to 58) and the clock (60 to 84).
    RECT band{0, 34, Width, 86};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring name = widen(label_);
    RECT nameRect{0, 36, Width, 58};
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &nameRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t clock[32];
    // Tenths of a second, so frames 125 ms apart show different times.
    wsprintfW(clock, L"%02u:%02u:%02u.%u", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 100);
    RECT clockRect{0, 60, Width, 84};
    SetTextColor(dc, RGB(255, 230, 120));
    DrawTextW(dc, clock, -1, &clockRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // GDI finishes drawing before the bits are read.
    GdiFlush();
    const auto* px = static_cast<const std::uint32_t*>(bits);
    // The pixels are copied out before the bitmap that owns them is deleted.
    std::vector<std::uint32_t> pixels(px, px + static_cast<std::size_t>(Width) * Height);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ++frames_;
    // Without `events_`, the frame is still drawn and counted but goes nowhere.
    if (events_) events_->onFrameCaptured(mj::video::encodeBmp(Width, Height, pixels));
}

}  // namespace mj::platform::win32
