// folding_test.cpp: the default view's folding of per-slot effects, on effects the real module never sends.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "outputs/text/fold.h"
#include "qvsim/wire.h"

namespace {

using qvcli::EffectFolder;
using qvsim::Record;
using qvsim::Stamp;

// Effects built by hand, kept alive while the folder reads them.
struct Effects {
    // Deques keep references to their elements valid as more are added, so the pointers stored in
    // each Record stay good while the folder reads them.
    std::deque<qvsim::Message> messages;
    std::deque<qvsim::Decoded> decoded;
    std::deque<qvsim::ChatLine> chat;
    std::deque<qvsim::ItemGiven> items;
    std::deque<qvsim::ConsoleCommand> commands;

    // A ScreenFade sent to one slot with r set to red and g and b set to 0. A non-empty error
    // marks the message as one that did not decode.
    Record fade(int slot, long red, std::string error = "") {
        qvsim::Message &m = messages.emplace_back();
        m.dest = qvsim::wire::MSG_ONE;
        m.entity = slot;
        qvsim::Decoded &d = decoded.emplace_back();
        d.kind = "ScreenFade";
        d.error = error;
        // Only the "r" field gets the red value; the others are zero.
        for (const char *name : {"r", "g", "b"}) d.fields.push_back({name, name[0] == 'r' ? red : 0, 0, "", "", false});
        return qvsim::MessageSent{&m, &d};
    }
    Record line(int slot, const std::string &text) {
        chat.push_back({0, slot, qvsim::wire::HUD_PRINTTALK, text});
        return qvsim::ChatPrinted{&chat.back()};
    }
    Record item(int slot, const std::string &className) {
        items.push_back({0, slot, className});
        return qvsim::ItemHanded{&items.back()};
    }
    Record console(const std::string &text) {
        commands.push_back({0, text});
        return qvsim::ConsoleRun{&commands.back()};
    }
};

// Folds the effects as the text view does: a new line whenever one does not join.
std::vector<std::string> fold(const std::vector<std::pair<Stamp, Record>> &effects) {
    // The tag "Tag" must match the prefix of the chat lines, "[Tag] You got the …", so that the
    // folder can recognise weapon lines.
    EffectFolder folder("Tag");
    std::vector<std::string> lines;
    for (const auto &[stamp, note] : effects) {
        // A record the folder does not fold first flushes any pending line, then stands alone as
        // "(unfolded)".
        if (!EffectFolder::folds(note)) {
            if (!folder.empty()) lines.push_back(folder.take());
            lines.push_back("(unfolded)");
            continue;
        }
        // A record that does not join the pending group ends it; the record then starts a new
        // group (or the first one, when the folder is empty).
        if (!folder.joins(stamp, note) && !folder.empty()) lines.push_back(folder.take());
        folder.add(stamp, note);
    }
    // Flushes the last group, which would otherwise be lost.
    if (!folder.empty()) lines.push_back(folder.take());
    return lines;
}

// Folding happens only for records with the same map, time, call kind and kind of effect. Decoding
// errors and console lines break the run of records. Mixed colours are reported as "a colour
// each", and weapon groups count the kinds handed out and how many were told in chat.
TEST(Folding, OnlyEffectsOfOneCallAndOneKindShareALine) {
    Effects e;
    // command differs from think only in its call kind, and later differs only in its time, so
    // each breaks a group for one reason.
    const Stamp think{1, 10, qvsim::CallKind::Think};
    Stamp command = think;
    command.call = qvsim::CallKind::Command;
    Stamp later = think;
    later.time = 11;
    const struct {
        const char *what;
        std::vector<std::pair<Stamp, Record>> effects;
        std::vector<std::string> lines;
    } cases[] = {
        {"colours that differ",
         {{think, e.fade(1, 255)}, {think, e.fade(2, 0)}, {think, e.fade(4, 255)}},
         {"ScreenFade to 3 slots (1-2,4): a colour each"}},
        {"a message that did not decode stands alone",
         {{think, e.fade(1, 9)}, {think, e.fade(2, 9, "short payload")}, {think, e.fade(3, 9)}},
         {"ScreenFade to slot 1: colour=(9,0,0)", "(unfolded)", "ScreenFade to slot 3: colour=(9,0,0)"}},
        {"another call, another time",
         {{think, e.fade(1, 9)}, {command, e.fade(2, 9)}, {later, e.fade(3, 9)}},
         {"ScreenFade to slot 1: colour=(9,0,0)", "ScreenFade to slot 2: colour=(9,0,0)",
          "ScreenFade to slot 3: colour=(9,0,0)"}},
        {"chat that tells no weapon",
         {{think, e.line(1, "hi")}, {think, e.line(2, "hi")}, {think, e.line(3, "ho")}},
         {"chat to 3 slots (1-3): a line each"}},
        {"weapons without their chat lines, and one unknown item",
         {{think, e.item(1, "tf_weapon_knife")}, {think, e.item(2, "tf_weapon_knife")}, {think, e.item(3, "crowbar")}},
         {"weapon to 3 slots (1-3): 2 knife, 1 crowbar; 0 told in chat"}},
        {"a weapon told, then chat of another kind",
         {{think, e.line(5, "[Tag] You got the AC.\n")}, {think, e.item(5, "tf_weapon_ac")}, {think, e.line(5, "hi")}},
         {"weapon to slot 5: 1 AC", "chat to slot 5: \"hi\""}},
        {"a console line stands alone between chat lines",
         {{think, e.line(1, "hi")}, {think, e.console("exec x.cfg")}, {think, e.line(2, "hi")}},
         {"chat to slot 1: \"hi\"", "(unfolded)", "chat to slot 2: \"hi\""}},
    };
    // Each case is labelled by its description when the folded lines differ.
    for (const auto &c : cases) EXPECT_EQ(fold(c.effects), c.lines) << c.what;
}

}  // namespace
