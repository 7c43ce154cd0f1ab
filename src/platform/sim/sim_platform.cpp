// sim_platform.cpp: the in-memory platform.
#include "platform/sim/sim_platform.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace mj::platform::sim {

// ---------------------------------------------------------------- clock

class SimTimer : public Timer {
public:
    // Registers itself in the clock's timer list as soon as it is built, so advance() can see it.
    // It starts disabled, with due time zero, until setEnabled(true) gives it a due time.
    SimTimer(SimClock& clock, Millis interval, std::function<void()> onTick)
        : clock_(&clock), interval_(interval), onTick_(std::move(onTick)) {
        clock_->timers_.push_back(this);
    }
    // When the clock has gone first, its destructor has set clock_ to null and there is nothing to
    // unregister. Otherwise the timer leaves the list, and any entry for it on the firing stack
    // becomes null. That way advance() does not touch a timer destroyed by the callback it is
    // running.
    ~SimTimer() override {
        if (!clock_) return;
        std::erase(clock_->timers_, this);
        std::replace(clock_->firing_.begin(), clock_->firing_.end(), this, static_cast<SimTimer*>(nullptr));
    }
    void setEnabled(bool on) override {
        // Only a change from off to on sets a due time, one interval from now; enabling a timer
        // that is already on keeps its due time. At 1000 ms with interval 250, enabling makes it
        // due at 1250.
        if (on && !enabled_) due_ = clock_->now_ + interval_;
        enabled_ = on;
    }
    [[nodiscard]] bool enabled() const override { return enabled_; }
    // A new interval restarts the count from now, whether or not the timer is enabled.
    void setInterval(Millis interval) override {
        interval_ = interval;
        due_ = clock_->now_ + interval_;
    }
    [[nodiscard]] Millis interval() const override { return interval_; }

    SimClock* clock_;
    Millis interval_;
    std::function<void()> onTick_;
    bool enabled_ = false;
    // Set while the timer's own callback runs, so a nested advance() pumped from inside that
    // callback does not fire it again.
    bool running_ = false;
    // The clock time of the next tick; advance() reads it only while enabled_ is set.
    Millis due_{0};
};

SimClock::SimClock() = default;
SimClock::~SimClock() {
    // Detaches every timer still alive, so each one's destructor later skips this clock's lists.
    for (auto* t : timers_) t->clock_ = nullptr;
}

double SimClock::secondsSinceMidnight() const {
    // Wraps the offset-shifted time at 86,400,000 ms. An offset of 86,399,500 ms plus 1500 ms
    // gives 1000 ms, so 1.0 seconds.
    const long long ms = (midnightOffset_ + now_).count() % (24LL * 3600 * 1000);
    return static_cast<double>(ms) / 1000.0;
}

Clock::TimeOfDay SimClock::timeOfDay() const {
    // Truncates to whole seconds, then splits them: 3725.9 s becomes 3725, which gives 1 h, 2 min,
    // 5 s.
    const long long s = static_cast<long long>(secondsSinceMidnight());
    return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

void SimClock::sleep(Millis duration) {
    // A sleep moves the clock without firing timers or posted events. onSleep sees the duration
    // before the time moves, and slept_ totals all sleeps.
    if (onSleep) onSleep(duration);
    now_ += duration;
    slept_ += duration;
}

std::unique_ptr<Timer> SimClock::createTimer(Millis interval, std::function<void()> onTick) {
    return std::make_unique<SimTimer>(*this, interval, std::move(onTick));
}

// Posted events wait in order and run only from runDue(), which advance() calls.
void SimClock::post(std::function<void()> event) { posted_.push_back(std::move(event)); }

// Each event is moved out and popped before it is called, so an event that posts more leaves the
// queue valid. Those new events run in this same loop, so the queue is empty on return.
void SimClock::runDue() {
    while (!posted_.empty()) {
        auto e = std::move(posted_.front());
        posted_.pop_front();
        e();
    }
}

// Runs pending events, then fires the earliest due timer whose due time is within the target,
// again and again, draining events after each tick. Interval 100, due at 100, advanced 350 from 0:
// ticks at 100, 200 and 300, then the clock stands at 350.
void SimClock::advance(Millis duration) {
    // The target is fixed here: a timer enabled or reset by a callback fires in this call only if
    // it falls due by this same point.
    const Millis target = now_ + duration;
    runDue();
    while (true) {
        SimTimer* next = nullptr;
        for (auto* t : timers_) {
            // On a tie the first timer found in timers_ wins, since only a strictly earlier due
            // time replaces the pick. Timers that are running are skipped.
            if (t->enabled_ && !t->running_ && t->due_ <= target && (!next || t->due_ < next->due_)) next = t;
        }
        if (!next) break;
        // max keeps the clock from going back when a due time has already passed, as after a
        // nested advance that moved time past it.
        now_ = std::max(now_, next->due_);
        // The next tick counts from when this one actually fires, so a late timer does not fire a
        // burst to catch up. At 350 with interval 100, the next tick is due at 450.
        next->due_ = now_ + next->interval_;
        next->running_ = true;
        // The timer may be destroyed by its own callback, or by one that
        // callback pumps: its entry on the firing stack then turns null.
        firing_.push_back(next);
        // Clears running_ on the top entry, unless that entry was nulled by the timer's
        // destruction, then pops it. It runs on normal return and on exception alike, so the stack
        // and the flags stay balanced.
        const auto done = [this] {
            if (SimTimer* t = firing_.back()) t->running_ = false;
            firing_.pop_back();
        };
        // Runs a copy of the callback, so a timer destroyed by its own tick does not destroy the
        // function while it executes.
        auto fn = next->onTick_;
        try {
            fn();
        } catch (...) {
            done();
            // The tick's exception goes on up; the clock is left at that tick's time, not at the
            // target.
            throw;
        }
        done();
        // Events posted by the tick run before the next timer is chosen.
        runDue();
    }
    // max, not assignment: a nested advance from a callback may already have moved time beyond
    // this call's target.
    now_ = std::max(now_, target);
}

// A simulated pump always advances by the whole wait; it does not return early when an event runs.
void SimClock::pumpEvents(Millis maxWait) { advance(maxWait); }

// ---------------------------------------------------------------- socket

void SimSocket::connect(const std::string& host, std::uint16_t port) {
    // connectCalls counts every call, even ignored ones. Only a Closed socket starts an attempt;
    // it then waits in Connecting until acceptConnection or refuseConnection is called.
    ++connectCalls;
    if (state_ != SocketState::Closed) return;
    lastHost = host;
    lastPort = port;
    state_ = SocketState::Connecting;
}

bool SimSocket::send(std::span<const std::uint8_t> bytes) {
    // Bytes are recorded only while Connected; otherwise they are dropped and send returns false.
    if (state_ != SocketState::Connected) return false;
    sent_.insert(sent_.end(), bytes.begin(), bytes.end());
    return true;
}

void SimSocket::close() {
    // A local close reports nothing to the events object, unlike peerClose.
    ++closeCalls;
    state_ = SocketState::Closed;
}

void SimSocket::acceptConnection() {
    // This call and the three below it act as the other end. They set the state and call the
    // events object at once, not through the clock's queue, and do nothing further when no events
    // object is set.
    state_ = SocketState::Connected;
    if (events_) events_->onConnected();
}

void SimSocket::refuseConnection(int errorCode) {
    // A refused attempt ends in Error and passes its code to onClosed.
    state_ = SocketState::Error;
    if (events_) events_->onClosed(errorCode);
}

void SimSocket::deliver(std::span<const std::uint8_t> bytes) {
    // Data is handed over whatever the socket's state.
    if (events_) events_->onData(bytes);
}

void SimSocket::peerClose() {
    // The state stays Closing rather than Closed, so connect() is ignored until close() is called.
    state_ = SocketState::Closing;
    if (events_) events_->onClosed(0);
}

std::vector<std::vector<std::uint8_t>> SimSocket::sentMessages() const {
    std::vector<std::vector<std::uint8_t>> out;
    // Cuts everything sent into 272-byte messages, and leaves out a trailing partial one. From 600
    // bytes it returns two messages and omits the last 56 bytes.
    for (std::size_t i = 0; i + 272 <= sent_.size(); i += 272) {
        out.emplace_back(sent_.begin() + static_cast<long>(i), sent_.begin() + static_cast<long>(i + 272));
    }
    return out;
}

// ---------------------------------------------------------------- process

void SimProcess::messageBox(std::string_view text, std::string_view title) {
    // Records the text and title; nothing is shown and nothing waits for a reply.
    boxes.push_back({std::string(text), std::string(title)});
}

void SimProcess::endProcess(int exitCode) {
    // The exit code is recorded before the throw, so a test can catch ProcessEnded and read
    // endedWith. Code after the caller's call never runs.
    endedWith = exitCode;
    throw ProcessEnded{exitCode};
}

bool SimProcess::logged(std::string_view needle) const {
    // True when any logged line contains the text; an empty needle matches as soon as any line
    // exists.
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

// ---------------------------------------------------------------- codec

namespace {
// Converts one character at a time so that an unconvertible one becomes '?'.
std::string convert(const char* to, const char* from, std::string_view in, std::size_t maxCharBytes, bool* lossless) {
    // Plain ASCII is the same bytes in both encodings, and most of what the
    // tests convert (keys, numbers, section names) is ASCII.
    if (std::all_of(in.begin(), in.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        // ASCII-only input, the empty string included, comes back unchanged without opening a
        // converter.
        return std::string(in);
    }
    iconv_t cd = iconv_open(to, from);
    // A converter that cannot be opened for this pair of encodings is an exception, not a '?'.
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert the text");
    std::string out;
    out.reserve(in.size() * 2);
    // Byte offset into the input. At each offset, prefixes of 1 up to maxCharBytes bytes are tried
    // until one converts completely; that prefix is the next character.
    std::size_t i = 0;
    while (i < in.size()) {
        bool done = false;
        for (std::size_t len = 1; len <= maxCharBytes && i + len <= in.size(); ++len) {
            char buf[16];
            char* src = const_cast<char*>(in.data() + i);
            std::size_t srcLeft = len;
            char* dst = buf;
            std::size_t dstLeft = sizeof buf;
            // Resets the converter's state, so a failed shorter try leaves nothing behind for the
            // next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Success means iconv did not fail and consumed all len bytes. A three-byte UTF-8
            // character fails with EINVAL at lengths 1 and 2, then converts at 3.
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0) {
                out.append(buf, sizeof buf - dstLeft);
                i += len;
                done = true;
                break;
            }
            // EINVAL means an incomplete character, so a longer prefix may still work. Any other
            // error ends the tries at this offset.
            if (errno != EINVAL) break;  // invalid or unconvertible: not a longer prefix
        }
        if (!done) {
            // No prefix converted: one '?' stands for the character, and lossless is cleared.
            out += '?';
            if (lossless) *lossless = false;
            // Skip the whole bad character: a UTF-8 lead byte tells its length.
            const auto c = static_cast<unsigned char>(in[i]);
            std::size_t skip = 1;
            // For UTF-8 input (maxCharBytes 4) the lead byte gives the skip, so 0xE4 skips 3
            // bytes. For GBK input a bad byte is skipped alone. The min keeps a character cut off
            // at the end from stepping past the input.
            if (maxCharBytes == 4) skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            i += std::min(skip, in.size() - i);
        }
    }
    iconv_close(cd);
    return out;
}
}  // namespace

std::string IconvCodec::toGbk(std::string_view utf8, bool* lossless) const {
    // lossless starts true, and only convert can clear it. UTF-8 characters take at most 4 bytes,
    // which bounds the prefix tries.
    if (lossless) *lossless = true;
    return convert("GBK", "UTF-8", utf8, 4, lossless);
}

// GBK characters take at most two bytes. Losses are not reported in this direction.
std::string IconvCodec::fromGbk(std::string_view gbk) const { return convert("UTF-8", "GBK", gbk, 2, nullptr); }

// ---------------------------------------------------------------- files

std::optional<std::string> SimFiles::readAll(const std::string& path) const {
    auto it = files.find(path);
    // A missing path gives nullopt, which is distinct from an empty file.
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool SimFiles::writeAll(const std::string& path, std::string_view bytes) {
    // Always succeeds, replacing any earlier content.
    files[path] = std::string(bytes);
    return true;
}

bool SimFiles::createNew(const std::string& path, std::string_view bytes) {
    // Fails, leaving the file as it was, when the path already exists.
    return files.emplace(path, std::string(bytes)).second;
}

// ---------------------------------------------------------------- INI

namespace {
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // ASCII letters compare without case. Bytes at or above 0x80 must match exactly, so GBK
        // names compare byte for byte.
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

// Splits at '\n' and drops one '\r' before it. A final line without a newline keeps any '\r'. A
// trailing newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    // Every line, the last included, ends in "\r\n", so splitting and rejoining turns bare '\n'
    // endings into "\r\n".
    for (const auto& l : lines) out.append(l).append("\r\n");
    return out;
}

std::string_view trimView(std::string_view s) {
    // Only spaces and tabs are trimmed; an all-blank line becomes empty.
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A header is a trimmed line that starts with '[' and contains ']'. Its name is the trimmed text
// between them, and anything after ']' is ignored: "[ Main ] x" gives "Main".
bool sectionHeader(std::string_view line, std::string_view* name) {
    const std::string_view t = trimView(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const auto close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = trimView(t.substr(1, close - 1));
    return true;
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

bool isSection(const std::string& line, std::string* name) {
    std::string_view n;
    if (!sectionHeader(line, &n)) return false;
    if (name) *name = std::string(n);
    return true;
}

// Index range [first, end) of the section's body, or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const std::vector<std::string>& lines,
                                                               std::string_view section, std::size_t* header) {
    // The first header with that name wins. Its body runs to the next header of any name, or to
    // the end.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (isSection(lines[i], &name) && sameName(name, section)) {
            std::size_t end = i + 1;
            while (end < lines.size() && !isSection(lines[end], nullptr)) ++end;
            if (header) *header = i;
            return std::make_pair(i + 1, end);
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<std::string>& lines, std::size_t first, std::size_t end,
                                   std::string_view key) {
    // Returns the first line in the range that has '=' and whose trimmed left side matches the
    // key. Lines without '=' are passed over.
    for (std::size_t i = first; i < end; ++i) {
        const auto eq = lines[i].find('=');
        if (eq == std::string::npos) continue;
        if (sameName(trim(std::string_view(lines[i]).substr(0, eq)), key)) return i;
    }
    return std::nullopt;
}
}  // namespace

std::string SimIni::get(const std::string& path, std::string_view section, std::string_view key) const {
    // Gives an empty string for a missing file, section or key. The section and key are converted
    // to GBK because the stored bytes are GBK, and the value is converted back.
    ++fileReads;
    // Reads are by far the most frequent call (a board reads hundreds of
    // keys), so they scan the text in place instead of splitting it.
    const auto file = files_.files.find(path);
    if (file == files_.files.end()) return {};
    const std::string_view text = file->second;
    const std::string wantedSection = codec_.toGbk(section);
    const std::string wantedKey = codec_.toGbk(key);
    bool inSection = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::string_view name; sectionHeader(line, &name)) {
            // Only the first section of that name counts.
            if (inSection) return {};
            inSection = sameName(name, wantedSection);
            continue;
        }
        if (!inSection) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !sameName(trimView(line.substr(0, eq)), wantedKey)) continue;
        std::string v(trimView(line.substr(eq + 1)));
        // Quotes around a whole value are dropped, as the profile functions do.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            // Only matching quotes around the whole value are dropped: "'x'" gives x, while a lone
            // quote stays.
            v = v.substr(1, v.size() - 2);
        }
        // Long values are cut to 1023 GBK bytes before they are converted back.
        if (v.size() > 1023) v.resize(1023);
        return codec_.fromGbk(v);
    }
    return {};
}

void SimIni::write(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
    ++fileWrites;
    // The whole file is rewritten; a missing file starts out empty. The value is stored without
    // quotes.
    auto lines = splitLines(files_.readAll(path).value_or(""));
    const std::string s = codec_.toGbk(section);
    const std::string k = codec_.toGbk(key);
    const std::string line = k + "=" + codec_.toGbk(value);
    auto range = findSection(lines, s, nullptr);
    if (!range) {
        // A missing section is appended at the end of the file, with its header and this one key.
        lines.push_back("[" + s + "]");
        lines.push_back(line);
    } else if (auto at = findKey(lines, range->first, range->second, k)) {
        lines[*at] = line;
    } else {
        // The body's end is the next header's line or the file's end, so a new key goes just
        // before the next section.
        lines.insert(lines.begin() + static_cast<long>(range->second), line);
    }
    files_.writeAll(path, joinLines(lines));
}

void SimIni::deleteKey(const std::string& path, std::string_view section, std::string_view key) {
    // Nothing is written when the file, the section or the key is missing. Deletions do not count
    // in fileWrites.
    auto text = files_.readAll(path);
    if (!text) return;
    auto lines = splitLines(*text);
    auto range = findSection(lines, codec_.toGbk(section), nullptr);
    if (!range) return;
    if (auto at = findKey(lines, range->first, range->second, codec_.toGbk(key))) {
        lines.erase(lines.begin() + static_cast<long>(*at));
        files_.writeAll(path, joinLines(lines));
    }
}

void SimIni::deleteSection(const std::string& path, std::string_view section) {
    auto text = files_.readAll(path);
    if (!text) return;
    auto lines = splitLines(*text);
    std::size_t header = 0;
    auto range = findSection(lines, codec_.toGbk(section), &header);
    if (!range) return;
    // Removes the header and its whole body, up to the next header.
    lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(range->second));
    files_.writeAll(path, joinLines(lines));
}

IniStore::Entries SimIni::section(const std::string& path, std::string_view section) const {
    // Pairs from the first section with that name, in file order. Blank lines, lines starting with
    // ';' and lines without '=' are passed over. Unlike get, quotes stay, values are not cut, and
    // repeated keys all appear.
    ++fileReads;
    Entries out;
    const auto text = files_.readAll(path);
    if (!text) return out;
    const auto lines = splitLines(*text);
    const auto range = findSection(lines, codec_.toGbk(section), nullptr);
    if (!range) return out;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const std::string_view line = lines[i];
        if (trimView(line).empty() || trimView(line).front() == ';') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        out.emplace_back(codec_.fromGbk(trimView(line.substr(0, eq))), codec_.fromGbk(trimView(line.substr(eq + 1))));
    }
    return out;
}

void SimIni::writeSection(const std::string& path, std::string_view section, const Entries& entries) {
    ++fileWrites;
    auto lines = splitLines(files_.readAll(path).value_or(""));
    const std::string s = codec_.toGbk(section);
    std::vector<std::string> body;
    for (const auto& [key, value] : entries) body.push_back(codec_.toGbk(key) + "=" + codec_.toGbk(value));
    // An existing section keeps its header and place and gets a new body; empty entries leave the
    // header with no body. An absent section is appended at the end.
    auto range = findSection(lines, s, nullptr);
    if (!range) {
        lines.push_back("[" + s + "]");
        lines.insert(lines.end(), body.begin(), body.end());
    } else {
        lines.erase(lines.begin() + static_cast<long>(range->first), lines.begin() + static_cast<long>(range->second));
        lines.insert(lines.begin() + static_cast<long>(range->first), body.begin(), body.end());
    }
    files_.writeAll(path, joinLines(lines));
}

// ---------------------------------------------------------------- hall

WindowHandle SimHall::findWindow(std::string_view title) const {
    // An empty title finds nothing; 0 is the handle for "not found".
    if (title.empty()) return 0;
    auto it = windows.find(std::string(title));
    return it == windows.end() ? 0 : it->second;
}

bool SimHall::post(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // A message is recorded only for a handle that some listed window has; otherwise post returns
    // false.
    for (const auto& [title, h] : windows) {
        if (h == window) {
            posted.push_back({window, message, wParam, lParam});
            return true;
        }
    }
    return false;
}

int SimHall::count(std::uint32_t message) const {
    return static_cast<int>(
        std::count_if(posted.begin(), posted.end(), [&](const Posted& p) { return p.message == message; }));
}

// ---------------------------------------------------------------- components

namespace {
class NullBrowser : public Browser {
public:
    // Navigation is ignored, so nothing loads.
    void navigate(const std::string&) override {}
};
}  // namespace

std::unique_ptr<Browser> NullComponents::createBrowser() { return std::make_unique<NullBrowser>(); }
std::unique_ptr<VideoSocket> NullComponents::createVideoSocket() {
    auto made = std::make_unique<SimVideoSocket>(clock_, videoCalls);
    // Keeps a borrowed pointer to the latest socket made, so tests can drive it; the caller owns
    // the socket.
    videoSocket = made.get();
    return made;
}
std::unique_ptr<Camera> NullComponents::createCamera() {
    auto made = std::make_unique<SimCamera>(clock_, cameraCalls);
    // The start result is copied when the camera is made, so changing cameraStartResult later
    // affects only cameras made afterwards.
    made->startResult = cameraStartResult;
    camera = made.get();
    return made;
}

// ---------------------------------------------------------------- video socket

SimVideoSocket::Slot* SimVideoSocket::at(int slot) {
    // Slots are numbered from 1. Zero, a negative number or one past the end gives nullptr, and
    // each caller then changes nothing or returns empty.
    if (slot < 1 || slot > static_cast<int>(slots_.size())) return nullptr;
    return &slots_[static_cast<std::size_t>(slot - 1)];
}
const SimVideoSocket::Slot* SimVideoSocket::at(int slot) const {
    if (slot < 1 || slot > static_cast<int>(slots_.size())) return nullptr;
    return &slots_[static_cast<std::size_t>(slot - 1)];
}

void SimVideoSocket::configure(const std::string& addr, int port, int users) {
    userCount_ = users;
    calls_.push_back("configure " + addr + " " + std::to_string(port) + " " + std::to_string(users));
}

void SimVideoSocket::login(const std::string& name) { calls_.push_back("login " + name); }

void SimVideoSocket::logout() {
    // Logging out empties every slot, names and states alike.
    for (Slot& s : slots_) s = Slot{};
    calls_.push_back("logout");
}

void SimVideoSocket::connectUser(int slot, const std::string& name) {
    // The call is logged even for a slot that does not exist; an existing slot gets the name and
    // state 1.
    calls_.push_back("connect " + std::to_string(slot) + " " + name);
    if (Slot* s = at(slot)) *s = Slot{name, 1};
}

void SimVideoSocket::disconnectUser(int slot) {
    calls_.push_back("disconnect " + std::to_string(slot));
    if (Slot* s = at(slot)) *s = Slot{};
}

std::string SimVideoSocket::userId(int slot) const {
    const Slot* s = at(slot);
    return s ? s->name : std::string{};
}

int SimVideoSocket::userState(int slot) const {
    const Slot* s = at(slot);
    return s ? s->state : 0;
}

void SimVideoSocket::sendVideoFormat(int slot, int format) {
    calls_.push_back("format " + std::to_string(slot) + " " + std::to_string(format));
}

void SimVideoSocket::sendVideoMode(int slot, int mode) {
    calls_.push_back("mode " + std::to_string(slot) + " " + std::to_string(mode));
}

void SimVideoSocket::sendVideoData(int slot, const std::vector<std::uint8_t>& frame) {
    // Frames are kept per slot number, without checking that the slot exists.
    sentFrames[slot].push_back(frame);
}

void SimVideoSocket::setSlot(int slot, std::string name, int state) {
    // Sets a slot directly for a test; nothing is logged and no event follows.
    if (Slot* s = at(slot)) *s = Slot{std::move(name), state};
}

void SimVideoSocket::peerState(int slot, int state) {
    // The slot's state changes at once, but the event runs only at the next runDue, through
    // advance or pumpEvents. It is skipped if no events object is set by then.
    if (Slot* s = at(slot)) s->state = state;
    clock_.post([this, slot, state] {
        if (events_) events_->onUserStateChange(slot, state);
    });
}

void SimVideoSocket::peerFrame(int slot, std::vector<std::uint8_t> frame) {
    // The frame is moved into the queued event and handed on when that event runs.
    clock_.post([this, slot, f = std::move(frame)]() mutable {
        if (events_) events_->onDataArrival(slot, std::move(f));
    });
}

void SimVideoSocket::loggedIn() {
    clock_.post([this] {
        if (events_) events_->onMineStateChange(2);
    });
}

void SimVideoSocket::linkLost() {
    for (Slot& s : slots_) {
        // Named slots drop to free at once; the clock posts the link state of 0 to run later.
        if (!s.name.empty()) s.state = UserStateFree;
    }
    clock_.post([this] {
        if (events_) events_->onMineStateChange(0);
    });
}

// ---------------------------------------------------------------- camera

int SimCamera::startCapture() {
    calls_.push_back("startCapture");
    // Capture is on only when startResult is 0; the result is returned either way.
    capturing = startResult == 0;
    return startResult;
}

void SimCamera::stopCapture() {
    calls_.push_back("stopCapture");
    capturing = false;
}

void SimCamera::capture(std::vector<std::uint8_t> frame) {
    // The frame reaches onFrameCaptured at the next runDue, whether or not capturing is set.
    clock_.post([this, f = std::move(frame)]() mutable {
        if (events_) events_->onFrameCaptured(std::move(f));
    });
}

}  // namespace mj::platform::sim
