// win32_platform.cpp: clock and timers, the game socket, the process, GBK,
// INI profile files, files and the hall window on Win32.
#include <winsock2.h>
#include <ws2tcpip.h>
// after windows.h
#include <shellapi.h>

#include "platform/win32/win32_platform.h"

#include <shellapi.h>

#include "platform/relay_video_socket.h"
#include "platform/scoped_flag.h"
#include "platform/win32/win32_camera.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace mj::platform::win32 {

// Converts in two passes: the first call only measures the UTF-16 length and the second fills a
// string of exactly that size. Empty input returns early because a zero length would make the
// measuring call fail.
std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// Mirrors widen: the first call measures the UTF-8 byte count and the second writes into a string
// of that size, so the result carries no trailing terminator.
std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n, nullptr, nullptr);
    return s;
}

namespace {
// Builds a message-only window (parent HWND_MESSAGE) that receives timer and socket notifications
// but is never shown. The owning object is stored in the window's user data and read back by the
// window procedure.
HWND makeMessageWindow(const wchar_t* className, WNDPROC proc, void* self) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // a second registration fails harmlessly
    HWND h = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // The pointer is set only after creation, so messages sent while the window is being created
    // find zero here; both window procedures check for null.
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return h;
}
}  // namespace

// ---------------------------------------------------------------- clock

class Win32Timer : public Timer {
public:
    // Ids come from the clock's counter, starting at 1, so each timer of one clock has its own id.
    // The map entry is how a WM_TIMER is routed back to this object.
    Win32Timer(Win32Clock& clock, UINT_PTR id, Millis interval, std::function<void()> onTick)
        : clock_(clock), id_(id), interval_(interval), onTick_(std::move(onTick)) {
        clock_.timers_[id_] = this;
    }
    // Removing the map entry means a WM_TIMER already queued for this id finds nothing and is
    // ignored.
    ~Win32Timer() override {
        KillTimer(clock_.window_, id_);
        clock_.timers_.erase(id_);
    }
    // Repeating the current state does nothing, so re-enabling an enabled timer does not restart
    // its countdown.
    void setEnabled(bool on) override {
        if (on == enabled_) return;
        enabled_ = on;
        if (on)
            SetTimer(clock_.window_, id_, static_cast<UINT>(interval_.count()), nullptr);
        else
            KillTimer(clock_.window_, id_);
    }
    [[nodiscard]] bool enabled() const override { return enabled_; }
    // SetTimer with an id already in use replaces that timer, so a running timer starts counting
    // the new interval from now. A disabled timer only stores the value for the next enable.
    void setInterval(Millis interval) override {
        interval_ = interval;
        if (enabled_) SetTimer(clock_.window_, id_, static_cast<UINT>(interval_.count()), nullptr);
    }
    [[nodiscard]] Millis interval() const override { return interval_; }

    // Runs the tick callback unless the timer is disabled or its callback is already on the stack.
    // The flag is set for as long as the callback runs.
    void fire() {
        // A callback that pumps messages must not see its own timer again.
        if (running_ || !enabled_) return;
        const ScopedFlag running(running_);
        auto fn = onTick_;
        fn();
    }

private:
    Win32Clock& clock_;
    UINT_PTR id_;
    Millis interval_;
    std::function<void()> onTick_;
    bool enabled_ = false;
    bool running_ = false;
};

Win32Clock::Win32Clock() { window_ = makeMessageWindow(L"MjClockWindow", &Win32Clock::timerWndProc, this); }
Win32Clock::~Win32Clock() { DestroyWindow(window_); }

// Looks up the timer by the id in wParam and fires it. Ids with no entry, such as those of
// destroyed timers, are swallowed, and WM_TIMER always returns 0.
LRESULT CALLBACK Win32Clock::timerWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_TIMER) {
        auto* self = reinterpret_cast<Win32Clock*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self) {
            auto it = self->timers_.find(static_cast<UINT_PTR>(w));
            // The catch keeps the exception inside the window procedure, which the system calls
            // from outside the program's C++ frames.
            try {
                if (it != self->timers_.end()) it->second->fire();
            } catch (...) {
                if (self->onTimerError) self->onTimerError(std::current_exception());
            }
        }
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

// Milliseconds since the system started. It never goes backwards, so it suits elapsed-time
// measurements.
Millis Win32Clock::monotonic() const { return Millis(static_cast<long long>(GetTickCount64())); }

// Local wall time as a fraction of a day, for example 13:05:07.250 gives 46800 + 300 + 7 + 0.25 =
// 47107.25.
double Win32Clock::secondsSinceMidnight() const {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

Clock::TimeOfDay Win32Clock::timeOfDay() const {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond};
}

Clock::Date Win32Clock::today() const {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay};
}

void Win32Clock::sleep(Millis duration) { Sleep(static_cast<DWORD>(duration.count())); }

// Waits up to maxWait only when nothing is queued yet, then dispatches everything that is queued
// without waiting again.
void Win32Clock::pumpEvents(Millis maxWait) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(maxWait.count()), QS_ALLINPUT);
    }
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again before returning, so the outer runMessageLoop still
        // sees it and ends.
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// The timer starts disabled; it does nothing until setEnabled(true).
std::unique_ptr<Timer> Win32Clock::createTimer(Millis interval, std::function<void()> onTick) {
    return std::make_unique<Win32Timer>(*this, nextId_++, interval, std::move(onTick));
}

// GetMessageW returns 0 on WM_QUIT and -1 on error, and either ends the loop. The result is the
// quit message's wParam, the code given to PostQuitMessage.
int Win32Clock::runMessageLoop() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}

// ---------------------------------------------------------------- socket

namespace {
// Private message number that WSAAsyncSelect posts to the socket window for each network event.
constexpr UINT WmSocket = WM_USER + 101;
}

// Requests Winsock 2.2 before any socket call. Each socket gets its own notification window.
Win32Socket::Win32Socket() {
    WSADATA wd;
    WSAStartup(MAKEWORD(2, 2), &wd);
    window_ = makeMessageWindow(L"MjSocketWindow", &Win32Socket::wndProc, this);
}

// Clearing the handler first means nothing from here on reaches the owner, which may already be
// going away.
Win32Socket::~Win32Socket() {
    events_ = nullptr;
    close();
    DestroyWindow(window_);
}

LRESULT CALLBACK Win32Socket::wndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WmSocket) {
        auto* self = reinterpret_cast<Win32Socket*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // wParam names the socket; lParam packs the event bit and its error code.
        if (self) self->onSelect(static_cast<SOCKET>(w), WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l));
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

// Only a closed socket starts a connection. After a failure the state stays Error, so close() must
// be called before trying again.
void Win32Socket::connect(const std::string& host, std::uint16_t port) {
    if (state_ != SocketState::Closed) return;
    state_ = SocketState::ResolvingHost;
    addrinfo hints{};
    // IPv4 only. The name lookup blocks the calling thread until it returns.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) {
        state_ = SocketState::Error;
        // Any lookup failure is reported as host-not-found, whatever getaddrinfo returned.
        if (events_) events_->onClosed(WSAHOST_NOT_FOUND);
        return;
    }
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Registering for events before connecting makes the socket non-blocking and ensures
    // FD_CONNECT cannot be missed. The connect below then normally returns WSAEWOULDBLOCK, and the
    // result arrives later in onSelect.
    WSAAsyncSelect(socket_, window_, WmSocket, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
    state_ = SocketState::Connecting;
    const int rc = ::connect(socket_, res->ai_addr, static_cast<int>(res->ai_addrlen));
    freeaddrinfo(res);
    if (rc == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
        const int err = WSAGetLastError();
        close();
        state_ = SocketState::Error;
        if (events_) events_->onClosed(err);
    }
}

// Handles each Winsock event posted to the window: it completes the connection, drains reads,
// resumes writes and reports closure to the registered events object.
void Win32Socket::onSelect(SOCKET s, int event, int error) {
    // Events of a socket that has been closed since are dropped.
    if (s != socket_ || socket_ == INVALID_SOCKET) return;
    switch (event) {
    case FD_CONNECT:
        if (error != 0) {
            close();
            state_ = SocketState::Error;
            if (events_) events_->onClosed(error);
        } else {
            state_ = SocketState::Connected;
            if (events_) events_->onConnected();
        }
        break;
    case FD_READ: {
        // A peer that sends without pause must not keep the window thread
        // here: a read that leaves data behind has the system post the next
        // read event, so timers and the other sockets get their turn.
        std::uint8_t buf[8192];
        std::size_t taken = 0;
        // With an 8 KiB buffer and a 64 KiB limit, one event makes at most 8 reads. The socket
        // check stops the loop if a data handler closed the socket.
        while (socket_ != INVALID_SOCKET && taken < MaxReadPerEvent) {
            const int n = recv(socket_, reinterpret_cast<char*>(buf), sizeof buf, 0);
            if (n <= 0) break;
            taken += static_cast<std::size_t>(n);
            // The span points into this stack buffer, so a handler must copy any bytes it keeps.
            if (events_) events_->onData(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
        }
        break;
    }
    case FD_WRITE: {
        const bool waiting = !pending_.empty();
        flush();
        // Drained is reported only when bytes were queued before this event and all of them went
        // out during it.
        if (waiting && pending_.empty() && events_) events_->onDrained();
        break;
    }
    case FD_CLOSE:
        // Only the state changes here; the socket handle stays open until close() is called.
        state_ = SocketState::Closing;
        if (events_) events_->onClosed(error);
        break;
    default:
        break;
    }
}

// Returns true once the bytes are queued, even if none have been sent yet; pendingBytes shows the
// backlog. Sending is refused unless connected.
bool Win32Socket::send(std::span<const std::uint8_t> bytes) {
    if (state_ != SocketState::Connected) return false;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    flush();
    return true;
}

// Sends from the front of the queue until it is empty or send would block. For example, with 10000
// bytes queued and 8192 accepted, 1808 remain and the loop tries again.
void Win32Socket::flush() {
    while (!pending_.empty() && socket_ != INVALID_SOCKET) {
        const int n =
            ::send(socket_, reinterpret_cast<const char*>(pending_.data()), static_cast<int>(pending_.size()), 0);
        if (n <= 0) break;  // would block: FD_WRITE resumes
        pending_.erase(pending_.begin(), pending_.begin() + n);
    }
}

void Win32Socket::close() {
    if (socket_ != INVALID_SOCKET) {
        // Cancelling notifications before closing means no new events are posted for this handle.
        // Events already queued are dropped by the check in onSelect.
        WSAAsyncSelect(socket_, window_, 0, 0);
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    // Unsent bytes are discarded, and the socket can connect again.
    pending_.clear();
    state_ = SocketState::Closed;
}

// ---------------------------------------------------------------- process

Win32Process::Win32Process() {
    wchar_t buf[8] = {};
    // Message boxes are only logged when the variable's value starts with '1'.
    autoCloseBoxes_ = GetEnvironmentVariableW(L"MJ_TEST_AUTOCLOSE_MSGBOX", buf, 8) > 0 && buf[0] == L'1';
}

std::string Win32Process::commandLine() const {
    // Everything after the program name, as the hall wrote it.
    const wchar_t* p = GetCommandLineW();
    // A quoted program name ends at the closing quote; an unquoted one ends at the first blank.
    // For example, "mj.exe" "host 1 2" gives host 1 2 once the outer quotes are stripped.
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    std::wstring rest(p);
    // A launch line passed as one quoted argument arrives with its quotes.
    if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') rest = rest.substr(1, rest.size() - 2);
    return narrow(rest);
}

bool Win32Process::anotherInstanceRunning() {
    // The named mutex is created once and held for the rest of the process. ERROR_ALREADY_EXISTS
    // means another process created it first.
    if (!instanceMutex_) instanceMutex_ = CreateMutexW(nullptr, TRUE, L"mjclient.single.instance");
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string Win32Process::programFolder() const {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring path(buf, n);
    // Cuts at the last slash of either kind, for example C:\Games\mj.exe gives C:\Games. A path
    // with no slash is returned whole.
    const auto slash = path.find_last_of(L"\\/");
    return narrow(slash == std::wstring::npos ? path : path.substr(0, slash));
}

void Win32Process::messageBox(std::string_view text, std::string_view title) {
    // The text is logged before any box appears, so runs that skip the box still record what it
    // said.
    log("messagebox: " + std::string(title) + ": " + std::string(text));
    if (autoCloseBoxes_) return;
    MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONWARNING);
}

ScreenSize Win32Process::screenSize() const { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void Win32Process::openInBrowser(std::string_view address) {
    // Shown normally: a browser started hidden would never be seen.
    const std::wstring w = widen(address);
    // ShellExecuteW returns a value above 32 on success.
    const auto done =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Nothing is shown to the player when no browser opens; the log says so.
    log("browser: " + std::string(address) + (done > 32 ? "" : " (no browser opened)"));
}

void Win32Process::log(std::string_view line) {
    // One bare line each: test runners match them from the line's start.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Flushing each line keeps the log in order with the process's other output, even if the
    // process ends abruptly.
    std::fflush(stderr);
}

void Win32Process::openFolder(const std::string& path) {
    ShellExecuteW(nullptr, L"open", widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Process::endProcess(int exitCode) {
    log("exit " + std::to_string(exitCode));
    std::fflush(stderr);
    // ExitProcess does not unwind the stack, so no destructors or later flushes run; the exit line
    // is flushed first for that reason.
    ExitProcess(static_cast<UINT>(exitCode));
}

// ---------------------------------------------------------------- codec

std::string Win32Codec::toGbk(std::string_view utf8, bool* lossless) const {
    // On empty input lossless stays true and the result is empty.
    std::wstring w = widen(utf8);
    if (lossless) *lossless = true;
    if (w.empty()) return {};
    // A character outside the basic plane is one '?', not one per half.
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        // A high surrogate followed by a low one, for example D83D DE00, becomes one U+FFFF. That
        // code point has no mapping, so the conversion puts a single default '?' in its place.
        if (w[i] >= 0xD800 && w[i] <= 0xDBFF && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            w.replace(i, 2, 1, L'\xFFFF');
        }
    }
    BOOL usedDefault = FALSE;
    // Measures the output in code page 936, then converts into a string of that size. usedDefault
    // reports whether any '?' was substituted.
    const int n = WideCharToMultiByte(936, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, "?", &usedDefault);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(936, 0, w.data(), static_cast<int>(w.size()), s.data(), n, "?", &usedDefault);
    if (lossless && usedDefault) *lossless = false;
    return s;
}

// Decodes code page 936 bytes to UTF-16 and then to UTF-8. Bytes with no mapping come back as
// whatever the system substitutes, with no flag.
std::string Win32Codec::fromGbk(std::string_view gbk) const {
    if (gbk.empty()) return {};
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), n);
    return narrow(w);
}

// ---------------------------------------------------------------- INI

// The A profile functions carry GBK bytes through unchanged whatever the code
// page of the system, and write new files as plain GBK.
std::string Win32Ini::get(const std::string& path, std::string_view section, std::string_view key) const {
    // A missing key gives the empty default. The result holds at most 1023 bytes, what fits in the
    // buffer with its terminator.
    char buf[1024] = {};
    GetPrivateProfileStringA(codec_.toGbk(section).c_str(), codec_.toGbk(key).c_str(), "", buf, sizeof buf,
                             codec_.toGbk(path).c_str());
    return codec_.fromGbk(buf);
}

void Win32Ini::write(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
    WritePrivateProfileStringA(codec_.toGbk(section).c_str(), codec_.toGbk(key).c_str(), codec_.toGbk(value).c_str(),
                               codec_.toGbk(path).c_str());
}

void Win32Ini::deleteKey(const std::string& path, std::string_view section, std::string_view key) {
    // A null value deletes the key.
    WritePrivateProfileStringA(codec_.toGbk(section).c_str(), codec_.toGbk(key).c_str(), nullptr,
                               codec_.toGbk(path).c_str());
}

void Win32Ini::deleteSection(const std::string& path, std::string_view section) {
    // A null key deletes the whole section.
    WritePrivateProfileStringA(codec_.toGbk(section).c_str(), nullptr, nullptr, codec_.toGbk(path).c_str());
}

IniStore::Entries Win32Ini::section(const std::string& path, std::string_view section) const {
    const std::string file = codec_.toGbk(path);
    const std::string name = codec_.toGbk(section);
    // The reader says a section did not fit by filling the buffer to two
    // short of its size; then it is read again into one twice as large.
    std::vector<char> buf(64 * 1024);
    DWORD n = 0;
    while (true) {
        n = GetPrivateProfileSectionA(name.c_str(), buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
        // Stops once the result leaves room or the buffer reaches 64 MiB. Starting at 64 KiB, that
        // is at most 11 reads: 64 KiB, 128 KiB and so on up to 64 MiB.
        if (n + 2 < buf.size() || buf.size() >= (64U << 20)) break;
        buf.resize(buf.size() * 2);
    }
    Entries out;
    // The buffer holds lines of the form "a=1\0b=2\0\0". An empty line or the count n ends the
    // scan, so this example gives the pairs (a,1) and (b,2).
    for (std::size_t at = 0; at < n && buf[at] != '\0';) {
        const std::string_view line(buf.data() + at);
        at += line.size() + 1;
        const std::size_t eq = line.find('=');
        // Lines without '=' are skipped.
        if (eq == std::string_view::npos) continue;
        out.emplace_back(codec_.fromGbk(line.substr(0, eq)), codec_.fromGbk(line.substr(eq + 1)));
    }
    return out;
}

void Win32Ini::writeSection(const std::string& path, std::string_view section, const Entries& entries) {
    // The key-by-key writer drops the blanks around a value; the section
    // writer only those in front. Both go, so the file reads the same bytes
    // whichever wrote it.
    auto trimmed = [](std::string_view v) {
        // Besides whitespace, the set includes the 0x1A byte, so "  x y \t" becomes "x y" and a
        // blank value becomes empty.
        constexpr std::string_view Blanks = " \t\r\n\v\f\x1a";
        const auto first = v.find_first_not_of(Blanks);
        if (first == std::string_view::npos) return std::string_view();
        return v.substr(first, v.find_last_not_of(Blanks) - first + 1);
    };
    std::string block;
    for (const auto& [key, value] : entries) {
        block += codec_.toGbk(trimmed(key));
        block += '=';
        block += codec_.toGbk(trimmed(value));
        block += '\0';
    }
    // The extra terminator ends the block; the profile writer replaces the whole section with
    // these entries.
    block += '\0';
    WritePrivateProfileSectionA(codec_.toGbk(section).c_str(), block.data(), codec_.toGbk(path).c_str());
}

// ---------------------------------------------------------------- files

bool Win32Files::exists(const std::string& path) const {
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> Win32Files::readAll(const std::string& path) const {
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return out;
}

bool Win32Files::writeAll(const std::string& path, std::string_view bytes) {
    // CREATE_ALWAYS truncates an existing file. Success requires every byte written in one call.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

bool Win32Files::remove(const std::string& path) { return DeleteFileW(widen(path).c_str()) != 0; }

bool Win32Files::makeFolder(const std::string& path) {
    const std::wstring w = widen(path);
    CreateDirectoryW(w.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(w.c_str());
    // True also when the folder already existed. Only one level is created, so the parent must
    // exist.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32Files::createNew(const std::string& path, std::string_view bytes) {
    // CREATE_NEW: a file of that name is never opened, so never partly overwritten.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    if (ok && n == bytes.size()) return true;
    // A short or failed write removes the new file, so no partial file is left behind.
    DeleteFileW(widen(path).c_str());
    return false;
}

// ---------------------------------------------------------------- hall

WindowHandle Win32Hall::findWindow(std::string_view title) const {
    // The system would give some untitled window for a blank title; a blank
    // hall title means there is no hall.
    if (title.empty()) return 0;
    // The W function finds the Chinese title whatever the system's code page.
    return reinterpret_cast<WindowHandle>(FindWindowW(nullptr, widen(title).c_str()));
}

// Queues the message and returns at once. True means only that it was queued.
bool Win32Hall::post(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam) != 0;
}

// SendMessageW waits until the hall window has handled the restore.
void Win32Hall::restore(WindowHandle window) {
    SendMessageW(reinterpret_cast<HWND>(window), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void Win32Hall::minimize(WindowHandle window) {
    SendMessageW(reinterpret_cast<HWND>(window), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// ---------------------------------------------------------------- stand-ins

std::unique_ptr<Browser> StandInComponents::createBrowser() {
    return std::make_unique<WebBrowserPane>(process_, panes_, defaultWebBrowserOptions());
}
// The relay's log lines go to the process log.
std::unique_ptr<VideoSocket> StandInComponents::createVideoSocket() {
    return std::make_unique<RelayVideoSocket>(std::make_unique<Win32Socket>(),
                                              [this](std::string_view line) { process_.log(line); });
}
std::unique_ptr<Camera> StandInComponents::createCamera() { return std::make_unique<Win32TestCardCamera>(); }

std::unique_ptr<PropsPlugin> StandInComponents::createPropsPlugin(const std::string& path) {
    HMODULE library = LoadLibraryW(widen(path).c_str());
    if (!library) {
        process_.log("props plug-in: cannot load " + path + " (error " + std::to_string(GetLastError()) + ")");
        return nullptr;
    }
    const auto factory =
        reinterpret_cast<PropsPluginFactory>(reinterpret_cast<void*>(GetProcAddress(library, PropsPluginFactoryName)));
    // The factory receives the interface version and returns null when it cannot provide that
    // version.
    PropsPlugin* plugin = factory ? factory(PropsPluginInterfaceVersion) : nullptr;
    if (!plugin) {
        process_.log("props plug-in: " + path + " does not offer our interface");
        // The library is unloaded only when no plug-in came from it.
        FreeLibrary(library);
        return nullptr;
    }
    // The plug-in's code lives in the library, which is never unloaded: a
    // plug-in made again later shares it.
    return std::unique_ptr<PropsPlugin>(plugin);
}

}  // namespace mj::platform::win32
