// invariants.h: watches what a SimHost sees from the module, flags every broken promise and reads the events.
//
// The checker knows the module only from the outside: decoded messages,
// chat lines, items, console lines, server-variable sets, RandomLong calls
// and answers, and the clock.  Events are recognised from their draws and
// announcement texts.  The driver brackets every entry-point call with
// begin()/end(); effects arrive through the host's listener, RandomLong
// calls are read back from the host's record in call order.  Records may be
// cleared between calls.
//
// Always checked: framing (no nesting, every begin ended within its call),
// the layout of each message kind, chat lines of at most 255 bytes,
// weapons, tints and events being rows of their tables (and the rows the
// clamped draws named), at most one event at a time, every frame-time end
// followed by the next-start draw, and server variables back to their saved
// value after an event ends.  Checked only while the clock is sane (finite,
// not negative, not running backwards since the reference time was taken):
// an event ends in the first frame at or after its end time, and a random
// start comes in the first frame at or after the drawn 300 to 420 s pause.
//
// What it reads of the events, it tells: the steps of the current call
// (starts, holds and ends, each placed before the effect where its action
// begins) and the running event.
#ifndef QVSIM_INVARIANTS_H
#define QVSIM_INVARIANTS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qvsim/decode.h"
#include "qvsim/event_kinds.h"
#include "qvsim/sim_host.h"

namespace qvsim {

// The longest chat line a player's client takes.
constexpr std::size_t kMaxChatBytes = 255;

struct InvariantStats {
    std::uint64_t frames = 0;
    std::uint64_t timedFrames = 0;  // frames where the timing invariants were checked
    std::uint64_t commands = 0;
    std::uint64_t mapStarts = 0;
    std::uint64_t messages = 0;
    std::uint64_t chatLines = 0;
    std::uint64_t items = 0;
    std::uint64_t cvarSets = 0;
    std::uint64_t randomCalls = 0;
    std::array<std::uint64_t, 7> started{};  // by event number
    std::array<std::uint64_t, 7> ended{};
    std::array<std::uint64_t, 7> dropped{};  // by a map change
    std::uint64_t forced = 0;
};

// A broken promise: where and when, and which check saw it.
struct Violation {
    std::uint64_t map = 0;     // maps started so far, 0 before the first
    float time = 0;            // server time of the call
    std::string check;         // what broke, e.g. "Low gravity ended before its end time 320"
    std::string text() const;  // "t=<time> <check>"
};

// The event that runs, as the checker read it.
struct RunningEvent {
    int event = kNoEvent;
    bool forced = false;  // started by the test command
    float startTime = 0;
};

// One step of an event within a call.
struct EventStep {
    enum Kind { Start, Hold, End } kind = Start;
    RunningEvent of;      // the event it belongs to
    bool silent = false;  // an end with no announcement
    std::size_t at = 0;   // its action begins at this effect of the call (0-based)
};

class InvariantChecker {
public:
    // Quiet: an entry point that must do nothing (DFGiveFuncs,
    // plgGameDLLInit, plgClientConnect).
    enum class Call { None, MapStart, Frame, Command, Quiet };

    // Listen: the checker listens to the host until destroyed and decodes
    // each message itself.  Fed: its owner hands it every effect through
    // seen(), with the message already decoded.
    enum class Feed { Listen, Fed };
    explicit InvariantChecker(SimHost &host, Feed feed = Feed::Listen);
    ~InvariantChecker();
    InvariantChecker(const InvariantChecker &) = delete;
    InvariantChecker &operator=(const InvariantChecker &) = delete;

    void begin(Call call);
    void end();
    // Runs `fn`, one entry-point call, between begin() and end().
    template <typename Fn>
    void call(Call c, Fn &&fn) {
        begin(c);
        fn();
        end();
    }

    // One effect the host recorded; `decoded` is the message's decoding
    // (null: not a message, or decode it here).
    void seen(const Effect &e, const Decoded *decoded);

    bool ok() const { return violationCount_ == 0; }
    std::uint64_t violationCount() const { return violationCount_; }
    // The first violations; later ones are only counted.
    const std::vector<Violation> &violations() const { return violations_; }
    const InvariantStats &stats() const { return stats_; }
    // The running event, if any.
    std::optional<RunningEvent> running() const;
    // The event steps of the current or latest call, in order.
    const std::vector<EventStep> &steps() const { return steps_; }

private:
    enum class Phase { Unscheduled, Waiting, Running };

    // What one call has shown so far; begin() starts it afresh.
    struct CallState {
        Call call = Call::None;
        float now = 0;
        bool nowSane = false;
        std::size_t randomSeen = 0;
        std::size_t effects = 0;     // effects seen in the call
        std::size_t actionFrom = 0;  // where an action that announces last begins
        const char *held = nullptr;  // the variable the running event holds, in a frame
        bool announcedAny = false;
        std::optional<std::size_t> maybeHold;  // a set of the held variable, a hold unless the end follows
        bool endTextNow = false;               // the effect being read is an end text
        int live = kNoEvent;                   // event whose actions may act now (running or ended in this call)
        int picked = kNoEvent;                 // frame draw of the event, awaiting its start text
        bool announced = false;                // the picked or forced event's start text came
        int startedNow = kNoEvent;
        int endedEvent = kNoEvent;  // ended in this call with a variable to restore
        float endedSaved = 0;
        int weaponRow = -1;  // drawn, awaiting its chat line
        int itemRow = -1;    // line printed, awaiting its item
        int itemSlot = 0;
        int tintRow = -1;
        bool awaitingDraw = false;  // ended in this frame, the next-start draw is due
        bool forcedEnd = false;     // ended by the test command, the random weapon is due
        bool mapDrawn = false;
        Phase phaseAtBegin = Phase::Unscheduled;
        bool timedAtBegin = false;
        float nextAtBegin = 0;
        std::array<float, 7> cvarAtBegin{};  // by event number
    };

    void startClock(Call call);
    void endChecks();
    void flushRandom();
    void onRandom(const RandomCall &c);
    void onNextStartDraw(int r);
    void onRowDraw(int r);
    // One per kind of record an effect can be.
    void on(const Message &m, const Decoded &d);
    void on(const ChatLine &c);
    void on(const ItemGiven &i);
    void on(const CvarSet &c);
    void on(const ConsoleCommand &c);
    void on(const FramingError &f);
    void onTint(const Decoded &d);
    void onAnnouncement(const std::string &text);
    void onStartText(const EventKind &k);
    void onEndText(const EventKind &k);
    void startEvent(int n, bool forced);
    void endEvent(bool silent, std::size_t at);
    void step(EventStep::Kind kind, std::size_t at, bool silent = false);
    void fail(const std::string &what);
    float cvarNow(const char *name) const;

    SimHost &host_;
    int listener_ = -1;
    std::vector<Violation> violations_;
    std::uint64_t violationCount_ = 0;
    InvariantStats stats_;

    // Across calls.
    Phase phase_ = Phase::Unscheduled;
    RunningEvent event_;
    bool timingKnown_ = false;
    float nextStart_ = 0;
    float endAt_ = 0;
    float savedCvar_ = 0;
    bool haveLast_ = false;
    float lastTime_ = 0;
    // The events that change a variable, with where the host keeps its value
    // (null if it had none when the checker began).  Read at every call, so
    // kept apart from the rows that change nothing.
    struct Watched {
        int event = kNoEvent;
        const char *name = nullptr;
        const float *slot = nullptr;
    };
    std::array<Watched, 7> watched_{};
    std::size_t watchedCount_ = 0;

    CallState call_;
    // begin() copies this over call_.  Assigning CallState{} instead is what
    // the compiler turns into a rep stos, whose start-up cost was most of
    // every quiet frame; a copy from an object it cannot see into is a plain
    // copy of a few words.
    const CallState freshCall_{};
    // Kept apart from the call's state, which is plain data reset by
    // assignment in every frame: readers take the steps after the call, and
    // the vector keeps its buffer from one call to the next.
    std::vector<EventStep> steps_;
};

}  // namespace qvsim

#endif
