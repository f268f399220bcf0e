// fold.cpp: folds one call's per-slot messages, weapons and chat lines into one readable line each.
#include "outputs/text/fold.h"

#include <algorithm>
#include <cstddef>
#include <variant>

#include "format/describe.h"
#include "format/message_text.h"
#include "format/overloaded.h"
#include "format/quote.h"
#include "qvsim/event_kinds.h"
#include "qvsim/weapon_line.h"
#include "qvsim/wire.h"

namespace qvcli {

namespace {

// Effects join only within one call: the same map, server time and call kind, so two calls at the
// same instant stay on separate lines.
bool sameStamp(const qvsim::Stamp &a, const qvsim::Stamp &b) {
    return a.map == b.map && a.time == b.time && a.call == b.call;
}

// Compares field names in order; the four-iterator std::equal also fails on a different field
// count, so messages that join always have as many fields as the first, which addMessage's indexed
// loop relies on.
bool sameLayout(const std::vector<qvsim::Field> &a, const std::vector<qvsim::Field> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const qvsim::Field &x, const qvsim::Field &y) { return x.name == y.name; });
}

// Which comparison applies is taken from a's isText alone.
bool sameValue(const qvsim::Field &a, const qvsim::Field &b) { return a.isText ? a.text == b.text : a.raw == b.raw; }

const qvsim::Field *entityField(const std::vector<qvsim::Field> &fields) {
    for (const qvsim::Field &f : fields)
        if (f.name == "entity" && !f.isText) return &f;
    return nullptr;
}

// A destination missing from the wire table counts as needing no entity.
bool needsEntity(int dest) {
    const qvsim::wire::Destination *d = qvsim::wire::findDestination(dest);
    return d && d->needsEntity;
}

// The slot a message is about: its target, or the slot its "entity" field names.
int slotOf(const qvsim::Message &m, const qvsim::Decoded &d) {
    // A broadcast with no "entity" field gives slot 0 for every message, so slotsText sees them
    // all as one slot.
    if (needsEntity(m.dest)) return m.entity;
    const qvsim::Field *e = entityField(d.fields);
    return e ? static_cast<int>(e->raw) : 0;
}

// Length of the shared start: "abcx" and "abdx" give 2, and commonSuffix gives 1 for them.
std::size_t commonPrefix(const std::string &a, const std::string &b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

std::size_t commonSuffix(const std::string &a, const std::string &b) {
    return static_cast<std::size_t>(std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin());
}

}  // namespace

EffectFolder::EffectFolder(const std::string &tag) {
    // A weapon's name is what sets its chat line apart from the others',
    // read from the lines whole: a long tag cuts the lines the players get.
    std::vector<std::string> whole;
    // Built with an empty tag, so the tag takes no part in what the lines share.
    for (const qvsim::WeaponRow &row : qvsim::weaponRows) whole.push_back(qvsim::weaponLine(row, ""));
    // Both start at the first line's whole length and narrow to what every line shares with it.
    std::size_t prefix = whole.front().size(), suffix = prefix;
    for (const std::string &line : whole) {
        prefix = std::min(prefix, commonPrefix(line, whole.front()));
        suffix = std::min(suffix, commonSuffix(line, whole.front()));
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const std::string &line = whole[i];
        // The name is what lies between the shared prefix and suffix: for lines "xAy" and "xBBy"
        // both are 1, so substr(1, 4 - 2) gives "BB". With a single row both cover the whole line
        // and the min keeps the length at 0, so the name is empty.
        weapons_.push_back({qvsim::weaponLine(qvsim::weaponRows[i], tag.c_str()), qvsim::weaponRows[i].item,
                            line.substr(prefix, line.size() - std::min(line.size(), prefix + suffix))});
    }
}

bool EffectFolder::folds(const qvsim::Record &r) {
    // Only a message that decoded with no error and carries no errors folds; any record kind not
    // listed never folds.
    return std::visit(
        Overloaded{[](const qvsim::MessageSent &m) { return m.decoded->error.empty() && m.message->errors.empty(); },
                   [](const qvsim::ChatPrinted &) { return true; }, [](const qvsim::ItemHanded &) { return true; },
                   [](const auto &) { return false; }},
        r);
}

const EffectFolder::Weapon *EffectFolder::weaponByLine(const std::string &line) const {
    for (const Weapon &w : weapons_)
        if (w.line == line) return &w;
    return nullptr;
}

// None for an effect that never folds, so that it joins nothing.
EffectFolder::Group EffectFolder::groupOf(const qvsim::Record &r) const {
    // A chat line matching a weapon's tagged line belongs with the items, so takeWeapon can
    // compare the items handed out with the lines that told them.
    return std::visit(
        Overloaded{
            [](const qvsim::MessageSent &) { return Group::Message; },
            [&](const qvsim::ChatPrinted &c) { return weaponByLine(c.line->text) ? Group::Weapon : Group::Chat; },
            [](const qvsim::ItemHanded &) { return Group::Weapon; }, [](const auto &) { return Group::None; }},
        r);
}

bool EffectFolder::joins(const qvsim::Stamp &s, const qvsim::Record &r) const {
    // An empty folder joins nothing, so the first effect always opens a new line; chat and weapons
    // need only the same call and group.
    if (group_ == Group::None || !sameStamp(s, stamp_) || groupOf(r) != group_) return false;
    if (group_ != Group::Message) return true;
    const qvsim::MessageSent &m = std::get<qvsim::MessageSent>(r);
    // Messages further need the first one's destination, kind and field names; values may differ
    // and are tracked in varies_.
    return m.message->dest == dest_ && m.decoded->kind == kind_ && sameLayout(m.decoded->fields, fields_);
}

void EffectFolder::add(const qvsim::Stamp &s, const qvsim::Record &r) {
    // Does not check joins: the caller takes the gathered line first when the effect does not
    // join.
    const bool first = group_ == Group::None;
    if (first) {
        group_ = groupOf(r);
        stamp_ = s;
    }
    std::visit(Overloaded{[&](const qvsim::MessageSent &m) { addMessage(m, first); },
                          [&](const qvsim::ChatPrinted &c) { addChat(*c.line, first); },
                          [&](const qvsim::ItemHanded &i) { addItem(*i.item); }, [](const auto &) {}},
               r);
}

void EffectFolder::addMessage(const qvsim::MessageSent &m, bool first) {
    // The first message fixes the layout the others are compared with and clears which fields
    // vary.
    if (first) {
        dest_ = m.message->dest;
        kind_ = m.decoded->kind;
        fields_ = m.decoded->fields;
        varies_.assign(fields_.size(), false);
        perEntity_ = !needsEntity(dest_) && entityField(fields_);
    }
    slots_.push_back(slotOf(*m.message, *m.decoded));
    // A field that differs from the first message's value in any later one stays marked until the
    // next line's first message.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!sameValue(fields_[i], m.decoded->fields[i])) varies_[i] = true;
}

void EffectFolder::addChat(const qvsim::ChatLine &c, bool first) {
    // The first line's text is what the others are compared with; a Weapon group counts its chat
    // lines instead.
    if (first) text_ = c.text;
    slots_.push_back(c.slot);
    if (group_ == Group::Weapon) ++told_;
    if (group_ == Group::Chat && c.text != text_) textVaries_ = true;
}

void EffectFolder::addItem(const qvsim::ItemGiven &i) {
    slots_.push_back(i.slot);
    ++items_;
    // A class name matching a weapon row's item shows as that weapon's name, any other as it is;
    // counts keep the order of first giving.
    std::string name = i.className;
    for (const Weapon &w : weapons_)
        if (w.item == name) name = w.name;
    auto it = std::find_if(given_.begin(), given_.end(), [&](const auto &g) { return g.first == name; });
    if (it == given_.end())
        given_.emplace_back(name, 1);
    else
        ++it->second;
}

std::string EffectFolder::slotsText(const char *preposition) const {
    // Counts distinct slots: slots 5, 1, 2, 1 reduce to 1, 2, 5 and read " to 3 slots (...)" with
    // slotRanges' text, while a lone slot reads " to slot 5".
    std::vector<int> slots = slots_;
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.size() == 1) return std::string(" ") + preposition + " slot " + std::to_string(slots[0]);
    return std::string(" ") + preposition + ' ' + std::to_string(slots.size()) + " slots (" + slotRanges(slots) + ')';
}

std::string EffectFolder::takeMessage() const {
    std::string out = shown(kind_);
    // A targeted message lists its slots; MSG_ALL reads " to all"; any other broadcast names its
    // destination.
    if (needsEntity(dest_))
        out += slotsText("to");
    else
        out += dest_ == qvsim::wire::MSG_ALL ? " to all" : std::string(" by ") + destinationName(dest_);
    if (perEntity_) out += ',' + slotsText("for");
    // A broadcast with no slot field, repeated in one call, says how many times, counting every
    // message rather than distinct slots.
    if (!needsEntity(dest_) && !perEntity_ && slots_.size() > 1) out += ", " + std::to_string(slots_.size()) + " times";
    const std::string fields = fieldsText();
    return fields.empty() ? out : out + ": " + fields;
}

std::string EffectFolder::fieldsText() const {
    // A message with a text reads by its text; the others by their fields, colours first.
    const bool hasText = std::any_of(fields_.begin(), fields_.end(), [](const qvsim::Field &f) { return f.isText; });
    std::vector<FieldGroup> groups;
    for (const FieldGroup &g : groupFields(fields_)) {
        // With a text field only text fields show; otherwise every group shows but "entity" when
        // the slots already name it.
        const bool shown = hasText ? fields_[g.first].isText : !(perEntity_ && g.name == "entity");
        if (shown) groups.push_back(g);
    }
    // Stable, so colours keep their order among themselves and so do the rest.
    std::stable_partition(groups.begin(), groups.end(), [](const FieldGroup &g) { return g.colour(); });
    std::string fields;
    for (const FieldGroup &g : groups) {
        // A group reads "a <name> each" if any of its fields varied, e.g. a colour differing
        // between messages gives "a colour each".
        const bool varies =
            std::any_of(varies_.begin() + static_cast<std::ptrdiff_t>(g.first),
                        varies_.begin() + static_cast<std::ptrdiff_t>(g.first + g.count), [](bool v) { return v; });
        fields += (fields.empty() ? "" : ", ") + (varies ? "a " + g.name + " each" : briefGroup(fields_, g));
    }
    return fields;
}

std::string EffectFolder::takeWeapon() const {
    std::vector<std::pair<std::string, int>> given = given_;
    // Most given first; stable, so ties keep the order first given.
    std::stable_sort(given.begin(), given.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    std::string out = "weapon" + slotsText("to") + ':';
    for (std::size_t i = 0; i < given.size(); ++i)
        out += (i ? ", " : " ") + std::to_string(given[i].second) + ' ' + given[i].first;
    // Each weapon is told in chat as it is given; say so when they part.
    if (told_ != items_) out += "; " + std::to_string(told_) + " told in chat";
    return out;
}

std::string EffectFolder::takeChat() const {
    return "chat" + slotsText("to") + ": " + (textVaries_ ? std::string("a line each") : qvsim::quoted(text_));
}

std::string EffectFolder::take() {
    std::string line;
    switch (group_) {
        case Group::Message:
            line = takeMessage();
            break;
        case Group::Weapon:
            line = takeWeapon();
            break;
        case Group::Chat:
            line = takeChat();
            break;
        case Group::None:
            break;
    }
    // Resets the per-line counts; dest_, kind_, fields_, varies_ and text_ stay until the next
    // line's first message or chat line sets them. An empty folder gives "".
    group_ = Group::None;
    slots_.clear();
    told_ = items_ = 0;
    given_.clear();
    textVaries_ = false;
    return line;
}

}  // namespace qvcli
