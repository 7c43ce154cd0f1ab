// sim_props_plugin.h: an in-memory props plug-in for tests. It records every
// call and answers from what the test set: the initialisation, the box
// layout, a queue of requests and the hand-end box data.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"

namespace mj::platform::sim {

// Each override first passes through called(), then records its arguments in the public fields
// below and answers from what the test set there; there is no other hidden state.
class FakePropsPlugin : public PropsPlugin {
    // The call is counted before the throw check, so memberCalls includes a call that throws; a
    // std::runtime_error naming the member is thrown only when throwIn equals that member's name.
    void called(const char* member) {
        ++memberCalls;
        if (throwIn == member) throw std::runtime_error(std::string(member) + " broke");
    }

public:
    // Nothing is written back through the references; the second string and the handle argument
    // are ignored.
    bool initdll(std::string& userName, std::string&, const std::string& kind, std::uintptr_t,
                 const std::string& product, PropsPlugin& self, int& scale, int& launchArg) override {
        called("initdll");
        calls.emplace_back("initdll");
        initUser = userName;
        initKind = kind;
        initProduct = product;
        // Scale and launch argument are kept as they stand on entry.
        initScale = scale;
        initLaunchArg = launchArg;
        // True only when the client passed this very object as the self reference.
        initSelfIsThis = &self == this;
        return initdllResult;
    }
    bool getBaoInfo(PropBoxPositions& pos, PropPoint& openCentre, PropSeatTargets& seatTarget, PropPoint& promptCentre,
                    PropBoxTiming& timing, std::string& closedPicture, PropPoint& size, std::string& openPicture,
                    PropPoint& openSize) override {
        called("getBaoInfo");
        calls.emplace_back("getBaoInfo");
        // Without hasBoxes, every out-parameter is left as the caller passed it.
        if (!hasBoxes) return false;
        pos = boxPos;
        openCentre = boxOpenCentre;
        seatTarget = boxSeatTarget;
        promptCentre = boxPromptCentre;
        timing = rewardTiming;
        closedPicture = closedPic;
        size = boxSize;
        openPicture = openPic;
        openSize = boxOpenSize;
        return true;
    }
    int checkSendBuff() override {
        called("checkSendBuff");
        ++checks;
        // When set, waitingOverride wins over the queue length, so a test can report waiting
        // requests while getSendBuff still finds the queue empty and changes nothing.
        return waitingOverride ? *waitingOverride : static_cast<int>(requests.size());
    }
    void getSendBuff(std::string& picture, std::string& text, std::vector<std::uint8_t>& packet, int& kind,
                     std::vector<long>& rect, std::vector<long>& style) override {
        called("getSendBuff");
        ++fetches;
        // The kind is recorded as the client preset it, before any request overwrites it, and even
        // when the queue is empty.
        kindPresets.push_back(kind);
        if (requests.empty()) return;
        PropRequest r = std::move(requests.front());
        requests.pop_front();
        // An empty field in the request leaves the caller's value in place; kind alone is always
        // overwritten. For example, a request with only text set changes text and kind.
        if (!r.picture.empty()) picture = r.picture;
        if (!r.text.empty()) text = r.text;
        if (!r.packet.empty()) packet = r.packet;
        kind = r.kind;
        if (!r.rect.empty()) rect = r.rect;
        if (!r.style.empty()) style = r.style;
        // Runs after the request has left the queue, so a hook that pushes a new request makes it
        // visible to the next checkSendBuff.
        if (onFetch) onFetch();
    }
    int getScoreInfo(PropItemTexts& itemText, PropRewards& reward, PropBoxInfo& boxInfo) override {
        called("getScoreInfo");
        ++scoreAsks;
        // Any value but 1 is returned as is and leaves the out-parameters untouched; with the
        // default 0 the client sees no data.
        if (scoreReady != 1) return scoreReady;
        itemText = boxItemText;
        reward = boxReward;
        boxInfo = boxInfoData;
        return 1;
    }
    void recMsg(const std::vector<std::uint8_t>& m) override {
        called("recMsg");
        received.push_back(m);
    }
    bool setUserinfo(const std::string& nick, const std::string& seatName, std::uint8_t seatBit, int view,
                     bool hasCredit, int sex, const std::string& title, const std::string& face) override {
        called("setUserinfo");
        users.push_back({nick, seatName, seatBit, view, hasCredit, sex, title, face});
        // The user is recorded even when refused.
        return !refuseUsers;
    }
    void clearUser(int view) override {
        called("clearUser");
        clearedViews.push_back(view);
    }
    bool ainit(const std::string& file) override {
        called("ainit");
        reinits.push_back(file);
        return true;
    }
    void initShowEnd() override {
        called("initShowEnd");
        ++showEnds;
    }
    void initShowNext(bool flag) override {
        called("initShowNext");
        initShowNextFlags.push_back(flag);
    }
    void showGif(int which, bool show) override {
        called("showGif");
        gifs.emplace_back(which, show);
    }
    void initExit(int flag) override {
        called("initExit");
        exits.push_back(flag);
    }
    void setKeyDown(int key) override {
        called("setKeyDown");
        keys.push_back(key);
    }
    void setbankstate(int state) override {
        called("setbankstate");
        bankStates.push_back(state);
    }
    void fixBuffPos() override {
        called("fixBuffPos");
        ++fixes;
    }
    // The third argument is dropped; only kind and flag are kept, in call order.
    void recState(int kind, bool flag, int) override {
        called("recState");
        states.emplace_back(kind, flag);
    }
    // Always reports success; the third argument is dropped.
    bool showQvVideo(int seat, bool show, int) override {
        called("showQvVideo");
        videos.emplace_back(seat, show);
        return true;
    }
    void updataMyProp(bool flag) override {
        called("updataMyProp");
        myProps.push_back(flag);
    }

    // What the test sets. `throwIn`: the member that throws when called.
    std::string throwIn;
    bool initdllResult = true;
    bool hasBoxes = false;
    PropBoxPositions boxPos{};
    PropPoint boxOpenCentre{}, boxPromptCentre{}, boxSize{}, boxOpenSize{};
    PropSeatTargets boxSeatTarget{};
    // Handed out only when hasBoxes is set.
    PropBoxTiming rewardTiming{100, 10};
    std::string closedPic, openPic;
    // getSendBuff takes one request from the front on each fetch.
    std::deque<PropRequest> requests;
    std::optional<int> waitingOverride;
    std::function<void()> onFetch;
    int scoreReady = 0;
    PropItemTexts boxItemText{};
    PropRewards boxReward{};
    PropBoxInfo boxInfoData{};
    bool refuseUsers = false;

    // What the client did. `memberCalls` counts every call of any member.
    int memberCalls = 0;
    // Only initdll and getBaoInfo add names here; every other member records in its own field.
    std::vector<std::string> calls;
    std::string initUser, initKind, initProduct;
    int initScale = 0, initLaunchArg = 0;
    bool initSelfIsThis = false;
    // Counters of checkSendBuff, getSendBuff, getScoreInfo, initShowEnd and fixBuffPos calls, in
    // that order.
    int checks = 0, fetches = 0, scoreAsks = 0, showEnds = 0, fixes = 0;
    std::vector<int> kindPresets;
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<PropsUser> users;
    std::vector<int> clearedViews;
    std::vector<std::string> reinits;
    std::vector<bool> initShowNextFlags;
    std::vector<std::pair<int, bool>> gifs;
    std::vector<int> exits;
    std::vector<int> keys;
    std::vector<int> bankStates;
    std::vector<std::pair<int, bool>> states;
    std::vector<std::pair<int, bool>> videos;
    std::vector<bool> myProps;
};

}  // namespace mj::platform::sim
