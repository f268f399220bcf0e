// invariants.cpp: the module's promises checked against what the simulated host records.
#include "qvsim/invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "qvsim/number_text.h"
#include "qvsim/weapon_line.h"
#include "qvsim/wire.h"

namespace qvsim {

namespace {

// Message kinds the module may send, by their decoded kind, with where they
// go and the event whose actions send them (none: any event's announcement).
struct MessageKind {
    // Name matched exactly against the decoded message's kind by kindOf.
    const char *name;
    int dest;
    // Event whose live phase must match when this kind is sent; kNoEvent means the message is an
    // announcement and is checked by its text, not by the running event.
    int event;
};

const MessageKind messageKinds[] = {
    {"TE_TEXTMESSAGE", wire::MSG_ALL, kNoEvent}, {"TE_BEAMFOLLOW", wire::MSG_ALL, kTrails},
    {"TE_KILLBEAM", wire::MSG_ALL, kTrails},     {"ScreenShake", wire::MSG_ALL, kEarthquake},
    {"ScreenFade", wire::MSG_ONE, kColoredView},
};

// Linear search of messageKinds by exact name; an unlisted kind yields nullptr, which on(Message)
// reports and then ignores.
const MessageKind *kindOf(const Decoded &d) {
    for (const MessageKind &k : messageKinds)
        if (d.kind == k.name) return &k;
    return nullptr;
}

// What the module makes of a host answer: clamped into the bounds.
int clampAnswer(int answer, int low, int high) { return answer < low ? low : (answer > high ? high : answer); }

std::string drawText(const DrawBounds &b) {
    return "RandomLong(" + std::to_string(b.low) + ", " + std::to_string(b.high) + ")";
}

// Compares bit patterns, so 0.0 and -0.0 differ, while any two NaNs count as equal so a NaN saved
// value restored as NaN passes.
bool sameFloat(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Indexes eventKinds directly, so the caller must pass a valid event number.
std::string nameOf(int event) { return eventKinds[static_cast<std::size_t>(event)].name; }

}  // namespace

std::string Violation::text() const { return "t=" + timeText(time) + " " + check; }

// Each event with a server variable gets one watched_ entry; a variable absent now has a null slot
// and is looked up by name in every begin instead.
InvariantChecker::InvariantChecker(SimHost &host, Feed feed) : host_(host) {
    // The host never removes a server variable, so a value found now stays
    // where it is; read through it, each frame costs no lookup.
    for (const EventKind &k : eventKinds) {
        if (!k.cvar) continue;
        auto it = host_.cvars().find(k.cvar);
        watched_[watchedCount_++] = {k.number, k.cvar, it != host_.cvars().end() ? &it->second : nullptr};
    }
    // With Feed::Listen the checker subscribes itself and decodes each message; otherwise the
    // owner must call seen for each effect and pass the decoded message.
    if (feed == Feed::Listen) listener_ = host_.addListener([this](const Effect &e) { seen(e, nullptr); });
}

InvariantChecker::~InvariantChecker() {
    // Only a listener this object registered is removed.
    if (listener_ >= 0) host_.removeListener(listener_);
}

std::optional<RunningEvent> InvariantChecker::running() const {
    if (phase_ != Phase::Running) return std::nullopt;
    return event_;
}

void InvariantChecker::fail(const std::string &what) {
    ++violationCount_;
    // Every failure is counted, but only the first 64 are kept as text, stamped with the map count
    // and the call's time.
    if (violations_.size() < 64) violations_.push_back(Violation{stats_.mapStarts, call_.now, what});
}

// A variable the host does not have reads as 0.
float InvariantChecker::cvarNow(const char *name) const {
    const auto &vars = host_.cvars();
    auto it = vars.find(name);
    return it == vars.end() ? 0.0f : it->second;
}

// upper_bound keeps steps sorted by position and puts a new step after any already at the same
// position, so steps at one effect stay in the order they were taken.
void InvariantChecker::step(EventStep::Kind kind, std::size_t at, bool silent) {
    const EventStep s{kind, event_, silent, at};
    steps_.insert(
        std::upper_bound(steps_.begin(), steps_.end(), at, [](std::size_t a, const EventStep &b) { return a < b.at; }),
        s);
}

void InvariantChecker::begin(Call call) {
    // A nested begin is reported, yet the new call still replaces the old state.
    if (call_.call != Call::None) fail("a call began inside another");
    // Every per-call field starts from the default state, so nothing leaks from the previous call.
    call_ = freshCall_;
    steps_.clear();
    call_.call = call;
    call_.now = host_.time();
    // Draws recorded before this call are marked seen; flushRandom handles only the ones made
    // during it.
    call_.randomSeen = host_.randomCalls().size();
    call_.live = phase_ == Phase::Running ? event_.event : kNoEvent;
    // The value an event's start will save: nothing changes it inside the call
    // but the module itself.
    for (std::size_t i = 0; i < watchedCount_; ++i) {
        const Watched &w = watched_[i];
        call_.cvarAtBegin[static_cast<std::size_t>(w.event)] = w.slot ? *w.slot : cvarNow(w.name);
    }
    startClock(call);
    call_.phaseAtBegin = phase_;
    // Deadlines are judged only when the schedule is known and this call's clock passed
    // startClock.
    call_.timedAtBegin = timingKnown_ && call_.nowSane;
    call_.nextAtBegin = nextStart_;
    if (call == Call::Frame) {
        ++stats_.frames;
        if (call_.timedAtBegin) ++stats_.timedFrames;
        // Only the running event's held variable can make a hold in a frame; see on(CvarSet).
        if (phase_ == Phase::Running) call_.held = eventKinds[event_.event].heldVariable;
    } else if (call == Call::Command) {
        ++stats_.commands;
    }
}

// Whether the clock can be trusted in this call, and what a map start resets.
void InvariantChecker::startClock(Call call) {
    // Map starts and other calls both take the host's time as read in begin.
    const float now = call_.now;
    const bool finite = std::isfinite(now) && now >= 0.0f;
    if (call == Call::MapStart) {
        // The host restarts the clock with each map: going back is sound here.
        call_.nowSane = finite;
        haveLast_ = finite;
        lastTime_ = now;
        ++stats_.mapStarts;
        // A map start cuts off any running event; it is counted as dropped, not ended.
        if (phase_ == Phase::Running) ++stats_.dropped[event_.event];
        phase_ = Phase::Waiting;
        timingKnown_ = false;
        call_.live = kNoEvent;
        return;
    }
    // Without an earlier finite time, any finite time counts as monotonic.
    const bool monotonic = !haveLast_ || now >= lastTime_;
    call_.nowSane = finite && monotonic;
    // A backward or non-finite time makes the schedule unknown until a later draw or start sets it
    // again.
    if (!call_.nowSane) timingKnown_ = false;
    // A non-finite time leaves lastTime_ as it was, so the next call is compared with the last
    // good time.
    if (finite) {
        lastTime_ = now;
        haveLast_ = true;
    }
}

void InvariantChecker::end() {
    // Draws after the last effect are processed first, so an event picked or ended by them still
    // counts for the end checks.
    flushRandom();
    // A set of the held variable that was the call's last effect had no end text after it, so it
    // is a hold.
    if (call_.maybeHold) step(EventStep::Hold, *call_.maybeHold);
    call_.maybeHold.reset();
    endChecks();
    call_.call = Call::None;
}

void InvariantChecker::endChecks() {
    const CallState &c = call_;
    if (host_.messageOpen()) fail("a message was left open at the end of the call");
    if (c.picked && !c.announced) fail(nameOf(c.picked) + " was drawn but its start text never came");
    if (c.forcedEnd && c.startedNow != kRandomWeapon) fail("a forced end without the random weapon starting");
    if (c.awaitingDraw) fail("an event ended in a frame without drawing the next start");
    if (c.weaponRow >= 0) fail("a weapon was drawn but no chat line followed");
    if (c.itemRow >= 0) fail("a weapon chat line without its item");
    if (c.startedNow == kColoredView && c.tintRow < 0) fail("colored view started without drawing a tint");
    if (c.call == Call::MapStart && !c.mapDrawn) fail("a map start without drawing the first start");

    if (c.endedEvent != kNoEvent) {
        const EventKind &k = eventKinds[c.endedEvent];
        const float v = cvarNow(k.cvar);
        if (!sameFloat(v, c.endedSaved))
            fail(std::string(k.cvar) + " is " + valueText(v) + " after " + k.name + " ended; its saved value was " +
                 valueText(c.endedSaved));
    }

    if (c.call == Call::Frame) {
        // Example: waiting with next start 30, a frame at 30 that starts nothing fails; a frame at
        // 29.9 does not.
        if (c.phaseAtBegin == Phase::Waiting && c.timedAtBegin && c.startedNow == kNoEvent && c.now >= c.nextAtBegin)
            fail("no event started in the first frame at or after the next start " + timeText(c.nextAtBegin));
        // Uses the state after the call, so an event that ended in this frame is not reported.
        if (phase_ == Phase::Running && timingKnown_ && c.nowSane && c.now >= endAt_)
            fail(nameOf(event_.event) + " did not end in the first frame at or after " + timeText(endAt_));
    }
}

void InvariantChecker::flushRandom() {
    const auto &calls = host_.randomCalls();
    // Records cleared inside a call would lose draws: start over from there.
    if (call_.randomSeen > calls.size()) call_.randomSeen = 0;
    while (call_.randomSeen < calls.size()) onRandom(calls[call_.randomSeen++]);
}

// Pending draws are processed before the effect, so a row draw that picks an event is known before
// its start text arrives.
void InvariantChecker::seen(const Effect &e, const Decoded *decoded) {
    flushRandom();
    if (call_.call == Call::None) fail("an effect outside any entry-point call");
    if (e.kind != Effect::Framing) {
        if (call_.call == Call::MapStart) fail("a map start caused an effect");
        if (call_.call == Call::Quiet) fail("an entry point that does nothing caused an effect");
    }
    // A set of the held variable is a hold unless the end text follows it.
    const std::optional<std::size_t> maybeHold = std::exchange(call_.maybeHold, std::nullopt);
    // Cleared per effect; onEndText sets it so a preceding set of the held variable is not
    // mistaken for a hold.
    call_.endTextNow = false;
    host_.visit(e, [&](const auto &record) {
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, Message>) {
            if (decoded)
                on(record, *decoded);
            else
                on(record, decode(record, host_));
        } else {
            on(record);
        }
    });
    if (maybeHold && !call_.endTextNow && phase_ == Phase::Running) {
        step(EventStep::Hold, *maybeHold);
        // The hold effect belongs to the hold, so the next action's first effect moves past it.
        if (call_.actionFrom == *maybeHold) call_.actionFrom = *maybeHold + 1;
    }
    // The count of effects so far is the position where steps taken during the next effect are
    // placed.
    ++call_.effects;
}

// forced marks starts by the test command rather than by a frame's draw.
void InvariantChecker::startEvent(int n, bool forced) {
    const EventKind &k = eventKinds[n];
    phase_ = Phase::Running;
    event_ = RunningEvent{n, forced, call_.now};
    call_.live = call_.startedNow = n;
    ++stats_.started[n];
    // Example: length 60 started at 100 must end in the first frame at or after 160.
    endAt_ = k.length + call_.now;
    timingKnown_ = call_.nowSane;
    // The value saved is the one from the call's start, before the event's own start actions could
    // change it.
    if (k.cvar) savedCvar_ = call_.cvarAtBegin[n];
    // Placed at the current effect count, so the start step comes before the first effect of the
    // start action.
    step(EventStep::Start, call_.effects);
}

void InvariantChecker::endEvent(bool silent, std::size_t at) {
    const EventKind &k = eventKinds[event_.event];
    // An early end is judged only in frames whose clock and schedule are trusted; a forced end by
    // command is not.
    if (call_.call == Call::Frame && timingKnown_ && call_.nowSane && call_.now < endAt_)
        fail(std::string(k.name) + " ended before its end time " + timeText(endAt_));
    ++stats_.ended[event_.event];
    if (k.cvar) {
        call_.endedEvent = event_.event;
        call_.endedSaved = savedCvar_;
    }
    step(EventStep::End, at, silent);
    phase_ = Phase::Waiting;
    // Until the next start is drawn the schedule is unknown, so no deadline is judged meanwhile.
    timingKnown_ = false;
}

void InvariantChecker::onRandom(const RandomCall &c) {
    ++stats_.randomCalls;
    const DrawBounds bounds{c.low, c.high};
    // The answer is clamped as the module would clamp it: bounds 1..10 with an answer of 99 give
    // 10.
    const int r = clampAnswer(c.answer, c.low, c.high);
    if (bounds == kNextStartDraw) {
        onNextStartDraw(r);
    } else if (bounds == kRowDraw) {
        onRowDraw(r);
    } else if (bounds == kColourDraw) {
        // The colour draw is only allowed in the call where trails starts.
        if (call_.startedNow != kTrails) fail(drawText(bounds) + " outside the trails start");
    } else {
        fail(drawText(bounds) + " is not a draw of the module");
    }
}

void InvariantChecker::onNextStartDraw(int r) {
    if (call_.call == Call::MapStart) {
        if (call_.mapDrawn) fail("a map start drew its first start twice");
        call_.mapDrawn = true;
        // Only a map start may draw this more than once, which is reported.
        nextStart_ = static_cast<float>(r);  // absolute: the clock restarts with the map
        timingKnown_ = true;
        return;
    }
    if (call_.call != Call::Frame) {
        fail("the next start was drawn outside a frame or map start");
        return;
    }
    // With no end text seen, the draw itself ends the running event silently; an event that has
    // end text is reported for skipping it.
    if (!call_.awaitingDraw) {
        if (phase_ != Phase::Running) {
            fail("the next start was drawn with no event ending");
            return;
        }
        if (eventKinds[event_.event].endText) fail(nameOf(event_.event) + " ended without its end text");
        endEvent(true, call_.effects);
    }
    call_.awaitingDraw = false;
    // Relative to this frame: a draw of 45 at time 100 makes the next start 145.
    nextStart_ = static_cast<float>(r) + call_.now;
    timingKnown_ = call_.nowSane;
}

void InvariantChecker::onRowDraw(int r) {
    CallState &c = call_;
    // The first row draw of a frame that has started nothing picks the event: the drawn row is the
    // event number. Misplaced picks are reported, yet the event still starts so later checks
    // follow the module.
    if (c.call == Call::Frame && c.startedNow == kNoEvent && c.picked == kNoEvent) {
        if (c.phaseAtBegin == Phase::Unscheduled || phase_ == Phase::Unscheduled)
            fail("a random start before the first map start");
        else if (phase_ == Phase::Running)
            fail("an event was drawn while " + nameOf(event_.event) + " runs");
        else if (c.timedAtBegin && c.phaseAtBegin == Phase::Waiting && c.now < c.nextAtBegin)
            fail("an event started before the next start " + timeText(c.nextAtBegin));
        c.picked = r;
        startEvent(r, false);
        return;
    }
    if (c.startedNow == kColoredView && c.tintRow < 0) {
        // Table rows are 1-based in the draw and 0-based here: a draw of 3 means tintRows[2].
        c.tintRow = r - 1;
        return;
    }
    // Weapon draws come only after the random weapon's start text and need the previous weapon
    // handed out first.
    if (c.startedNow == kRandomWeapon && c.announced) {
        if (c.weaponRow >= 0 || c.itemRow >= 0) fail("a weapon was drawn before the last one reached its player");
        c.weaponRow = r - 1;
        return;
    }
    fail(drawText(kRowDraw) + " outside an event pick, tint or weapon draw");
}

void InvariantChecker::on(const Message &m, const Decoded &d) {
    ++stats_.messages;
    // Engine refusals are reported per error but do not stop the other checks.
    for (const std::string &err : m.errors) fail("message refused by the engine: " + err);

    const MessageKind *kind = kindOf(d);
    if (kind == nullptr) {
        fail("a message of no known kind (type " + std::to_string(m.type) + ")");
        return;
    }
    if (!d.error.empty()) fail(std::string(kind->name) + " does not decode: " + d.error);
    if (m.dest != kind->dest) fail(std::string(kind->name) + " sent to destination " + std::to_string(m.dest));
    if (kind->event == kNoEvent) {
        // The text field is read only when decoding succeeded.
        if (d.error.empty()) onAnnouncement(d.field("text")->text);
        return;
    }
    // Effect messages must belong to the event live in this call; the live value was fixed at
    // begin or set by a start.
    if (call_.live != kind->event) {
        fail(std::string(kind->name) + " sent " +
             (call_.live ? "during " + nameOf(call_.live) : std::string("with no event")));
        return;
    }
    if (kind->event == kColoredView && d.error.empty()) onTint(d);
}

// A fade before the start text tints; every other one clears.
void InvariantChecker::onTint(const Decoded &d) {
    // Raw wire values are compared, not scaled ones.
    const long r = d.field("r")->raw, g = d.field("g")->raw, b = d.field("b")->raw;
    if (call_.startedNow != kColoredView || call_.announced) {
        if (r != 0 || g != 0 || b != 0) fail("the fade that clears the tint is not black");
        return;
    }
    if (call_.tintRow < 0) {
        fail("a tint was sent before any was drawn");
        return;
    }
    const TintRow &t = tintRows[static_cast<std::size_t>(call_.tintRow)];
    if (r != t.r || g != t.g || b != t.b)
        fail("the tint " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + " is not row " +
             std::to_string(call_.tintRow + 1) + " of the tint table");
}

void InvariantChecker::onAnnouncement(const std::string &text) {
    const EventKind *starts = nullptr, *ends = nullptr;
    // A text matching both a start and an end counts as a start.
    for (const EventKind &k : randomEvents()) {
        if (text == k.startText) starts = &k;
        if (k.endText && text == k.endText) ends = &k;
    }
    if (starts)
        onStartText(*starts);
    else if (ends)
        onEndText(*ends);
    else
        fail("announcement not in the event table: \"" + text + "\"");
    call_.announcedAny = true;
    // The next action is taken to begin at the effect after this announcement.
    call_.actionFrom = call_.effects + 1;
}

void InvariantChecker::onStartText(const EventKind &k) {
    CallState &c = call_;
    if (c.call == Call::Frame) {
        // In a frame the text must name the event drawn in that frame and come only once.
        if (c.startedNow != k.number || c.announced)
            fail(std::string(k.name) + " announced without being drawn" +
                 (c.picked ? " (" + nameOf(c.picked) + " was)" : std::string()));
        c.announced = true;
        return;
    }
    // Outside frames only the test command may start an event, and only the random weapon.
    if (c.call != Call::Command || k.number != kRandomWeapon) {
        fail(std::string(k.name) + " started outside a frame or the test command");
        return;
    }
    if (c.startedNow != kNoEvent) fail("two events forced in one command");
    // Forcing ends the running event silently; if that event has its own end text, cutting it off
    // is reported.
    if (phase_ == Phase::Running) {
        if (eventKinds[event_.event].endText)
            fail("random weapon forced while " + nameOf(event_.event) + " still runs");
        endEvent(true, c.effects);
    }
    ++stats_.forced;
    startEvent(kRandomWeapon, true);
    c.announced = true;
}

void InvariantChecker::onEndText(const EventKind &k) {
    if (phase_ != Phase::Running || event_.event != k.number) {
        fail(std::string(k.name) + " ended while " +
             (phase_ == Phase::Running ? nameOf(event_.event) : std::string("no event")) + " runs");
        return;
    }
    // An end action that announces last began with its first effect after
    // what came before it.
    call_.endTextNow = true;
    // Events that announce first end at this very effect; others end where their action began,
    // after the previous announcement.
    endEvent(false, k.announcesFirst ? call_.effects : call_.actionFrom);
    // A frame must then draw the next start before it ends; a command's forced end must be
    // followed by the random weapon starting.
    if (call_.call == Call::Frame)
        call_.awaitingDraw = true;
    else if (call_.call == Call::Command)
        call_.forcedEnd = true;
    else
        fail(std::string(k.name) + " ended outside a frame or the test command");
}

void InvariantChecker::on(const ChatLine &c) {
    ++stats_.chatLines;
    // The length limit is checked even for a chat line that is out of place.
    if (c.text.size() > kMaxChatBytes)
        fail("a chat line of " + std::to_string(c.text.size()) + " bytes, over " + std::to_string(kMaxChatBytes));
    if (!(call_.startedNow == kRandomWeapon && call_.announced)) {
        fail("a chat line outside the random weapon's start");
        return;
    }
    if (call_.weaponRow < 0) {
        fail("a chat line without a weapon draw");
        return;
    }
    // What the host would answer for the tag right now.
    const char *tag = host_.tagAnswer();
    // The expected line depends on the host's tag answer at the moment of the check.
    const std::string expected = weaponLine(weaponRows[static_cast<std::size_t>(call_.weaponRow)], tag);
    if (c.text != expected || c.where != wire::HUD_PRINTTALK)
        fail("the chat line is not row " + std::to_string(call_.weaponRow + 1) + " of the weapon table");
    // The weapon moves on to await its item, which must reach the slot that got this chat line.
    call_.itemRow = call_.weaponRow;
    call_.itemSlot = c.slot;
    call_.weaponRow = -1;
}

void InvariantChecker::on(const ItemGiven &i) {
    ++stats_.items;
    if (call_.itemRow < 0) {
        fail("an item given without its chat line");
        return;
    }
    // The item must go to the chat line's slot and match that weapon row's item.
    if (i.slot != call_.itemSlot || i.className != weaponRows[static_cast<std::size_t>(call_.itemRow)].item)
        fail("item " + i.className + " is not row " + std::to_string(call_.itemRow + 1) + " of the weapon table");
    call_.itemRow = -1;
}

void InvariantChecker::on(const CvarSet &c) {
    ++stats_.cvarSets;
    // Only the live event's own variable may be set; sets with no live event are always reported.
    const char *owned = call_.live ? eventKinds[call_.live].cvar : nullptr;
    if (owned == nullptr || c.name != owned)
        fail("server variable " + c.name + " set " +
             (call_.live ? "during " + nameOf(call_.live) : std::string("with no event")));
    // Before any announcement of a frame, a set of the variable the running
    // event holds may be its hold.
    if (call_.held && !call_.announcedAny && c.name == call_.held) call_.maybeHold = call_.effects;
}

void InvariantChecker::on(const ConsoleCommand &) {
    if (!(call_.startedNow == kRandomWeapon && call_.announced))
        fail("a console command outside the random weapon's start");
}

// Framing errors are always violations, whatever the call.
void InvariantChecker::on(const FramingError &f) { fail("framing: " + f.what); }

}  // namespace qvsim
