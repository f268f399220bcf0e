// fold.h: the default view's folding of one call's per-slot effects into one line per message kind, weapons or chat.
#ifndef QVCLI_FOLD_H
#define QVCLI_FOLD_H

#include <string>
#include <utility>
#include <vector>

#include "qvsim/decode.h"
#include "qvsim/records.h"
#include "qvsim/stream.h"

namespace qvcli {

// Gathers consecutive effects of one call that differ only by their slot,
// e.g. twelve ScreenFades, and reads them as one line:
//   ScreenFade to 12 slots (1-12): colour=(0,0,255) alpha=255 ...
//   TE_BEAMFOLLOW to all, for 13 slots (1-12,16): a colour each, ...
//   weapon to 13 slots (1-12,16): 5 auto rifle, 2 AC, ...
class EffectFolder {
public:
    // `tag` is the host tag that the weapon chat lines carry.
    explicit EffectFolder(const std::string &tag);

    // Whether the effect folds at all: messages that decoded soundly, chat
    // lines and items.  Console lines, variables and faults do not.
    static bool folds(const qvsim::Record &r);
    // Whether it joins the lines gathered so far (same call, same kind of line).
    bool joins(const qvsim::Stamp &s, const qvsim::Record &r) const;
    void add(const qvsim::Stamp &s, const qvsim::Record &r);
    bool empty() const { return group_ == Group::None; }
    const qvsim::Stamp &stamp() const { return stamp_; }
    // The gathered effects as one line; the folder starts afresh.
    std::string take();

private:
    enum class Group { None, Message, Weapon, Chat };
    struct Weapon {
        std::string line;  // the chat line that tells it, with the tag, as the module cuts it
        std::string item;
        std::string name;  // as an admin calls it: "AC", "knife"
    };

    Group groupOf(const qvsim::Record &r) const;
    // `first`: the effect opens the line, and sets what the others are read against.
    void addMessage(const qvsim::MessageSent &m, bool first);
    void addChat(const qvsim::ChatLine &c, bool first);
    void addItem(const qvsim::ItemGiven &i);
    const Weapon *weaponByLine(const std::string &line) const;
    std::string takeMessage() const;
    // The gathered messages' fields: texts alone, or the rest colours first,
    // "a colour each" for one that differs between them.
    std::string fieldsText() const;
    std::string takeWeapon() const;
    std::string takeChat() const;
    // " to 12 slots (1-12)" over the slots gathered.
    std::string slotsText(const char *preposition) const;

    std::vector<Weapon> weapons_;
    Group group_ = Group::None;
    qvsim::Stamp stamp_;
    std::vector<int> slots_;
    // Messages: the first one's layout, and which fields differ between them.
    int dest_ = 0;
    bool perEntity_ = false;  // a broadcast naming a slot in its "entity" field
    std::string kind_;
    std::vector<qvsim::Field> fields_;
    std::vector<bool> varies_;
    // Weapons: how many of each, in the order first given; chat lines that told them.
    std::vector<std::pair<std::string, int>> given_;
    long long told_ = 0, items_ = 0;
    // Other chat lines.
    std::string text_;
    bool textVaries_ = false;
};

}  // namespace qvcli

#endif
