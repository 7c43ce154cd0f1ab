// scoped_flag.h: a flag raised for the length of a scope and lowered when the
// scope ends, also by an error; it marks work running that must not start
// again from inside itself (a pumping wait, a nested event).
#pragma once

namespace mj::platform {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace mj::platform
