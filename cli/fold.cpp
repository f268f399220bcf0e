// fold.cpp: folds one call's per-slot messages, weapons and chat lines into one readable line each.
#include "fold.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "describe.h"
#include "message_text.h"
#include "qvsim/event_kinds.h"

namespace qvcli {

namespace {

// Two notes share a stamp only when map, time and call all match.
bool sameStamp(const Stamp &a, const Stamp &b) { return a.map == b.map && a.time == b.time && a.call == b.call; }

// Compares names only, in order; the four-iterator std::equal is false when the counts differ.
// Differing values are left for `varies_` to record.
bool sameLayout(const std::vector<qvsim::Field> &a, const std::vector<qvsim::Field> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const qvsim::Field &x, const qvsim::Field &y) { return x.name == y.name; });
}

// Uses a's kind: text fields compare by text, others by raw value.
bool sameValue(const qvsim::Field &a, const qvsim::Field &b) { return a.isText ? a.text == b.text : a.raw == b.raw; }

// Only a numeric field named "entity" counts; a text field of that name is ignored.
const qvsim::Field *entityField(const std::vector<qvsim::Field> &fields) {
    for (const qvsim::Field &f : fields)
        if (f.name == "entity" && !f.isText) return &f;
    return nullptr;
}

// A destination missing from the table counts as needing no entity.
bool needsEntity(int dest) {
    const qvsim::wire::Destination *d = qvsim::wire::findDestination(dest);
    return d && d->needsEntity;
}

// The slot a message is about: its target, or the slot its "entity" field names.
int slotOf(const qvsim::Message &m, const qvsim::Decoded &d) {
    // Targeted messages use their target; otherwise the entity field's raw value, or 0 when there
    // is neither.
    if (needsEntity(m.dest)) return m.entity;
    const qvsim::Field *e = entityField(d.fields);
    return e ? static_cast<int>(e->raw) : 0;
}

std::size_t commonPrefix(const std::string &a, const std::string &b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

std::size_t commonSuffix(const std::string &a, const std::string &b) {
    return static_cast<std::size_t>(std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin());
}

}  // namespace

// Each row's line is a printf format taking the tag, truncated to 511 bytes.
EffectFolder::EffectFolder(const std::string &tag) {
    for (const qvsim::WeaponRow &row : qvsim::weaponRows) {
        char line[512];
        std::snprintf(line, sizeof line, row.line, tag.c_str());
        weapons_.push_back({line, row.item, ""});
    }
    // A weapon's name is what sets its chat line apart from the others'.
    std::size_t prefix = weapons_.front().line.size(), suffix = prefix;
    for (const Weapon &w : weapons_) {
        prefix = std::min(prefix, commonPrefix(w.line, weapons_.front().line));
        suffix = std::min(suffix, commonSuffix(w.line, weapons_.front().line));
    }
    // The name is what is left between the shared prefix and suffix: "You got the Rifle!" and "You
    // got the Bow!" share "You got the " and "!", leaving "Rifle" and "Bow". With a single row
    // both bounds stay at its length and the name is empty.
    for (Weapon &w : weapons_) w.name = w.line.substr(prefix, w.line.size() - std::min(w.line.size(), prefix + suffix));
}

// Messages fold only when they decoded and framed without errors; chats and items always fold;
// every other effect stays on its own line.
bool EffectFolder::folds(const EffectNote &n) {
    switch (n.kind) {
        case qvsim::Effect::MessageSent:
            return n.decoded->error.empty() && n.message->errors.empty();
        case qvsim::Effect::Chat:
        case qvsim::Effect::Item:
            return true;
        default:
            return false;
    }
}

const EffectFolder::Weapon *EffectFolder::weaponByLine(const std::string &line) const {
    for (const Weapon &w : weapons_)
        if (w.line == line) return &w;
    return nullptr;
}

EffectFolder::Group EffectFolder::groupOf(const EffectNote &n) const {
    if (n.kind == qvsim::Effect::MessageSent) return Group::Message;
    // A chat line that exactly matches a weapon's formatted line joins the weapon group, so the
    // announcement folds with the item it announces.
    if (n.kind == qvsim::Effect::Item || weaponByLine(n.chat->text)) return Group::Weapon;
    return Group::Chat;
}

// Messages must also match destination, kind and field names; their values may differ and are
// recorded as varying.
bool EffectFolder::joins(const Stamp &s, const EffectNote &n) const {
    if (group_ == Group::None || !sameStamp(s, stamp_) || groupOf(n) != group_) return false;
    if (group_ != Group::Message) return true;
    return n.message->dest == dest_ && n.decoded->kind == kind_ && sameLayout(n.decoded->fields, fields_);
}

// add does not check joins. The first note opens the group and becomes the reference. A later
// message must have at least as many fields as the first, since its fields are read by the first
// one's indexes.
void EffectFolder::add(const Stamp &s, const EffectNote &n) {
    if (group_ == Group::None) {
        group_ = groupOf(n);
        stamp_ = s;
        if (group_ == Group::Message) {
            dest_ = n.message->dest;
            kind_ = n.decoded->kind;
            fields_ = n.decoded->fields;
            varies_.assign(fields_.size(), false);
            // Broadcast messages that name an entity list the slots they are about, instead of a
            // repeat count.
            perEntity_ = !needsEntity(dest_) && entityField(fields_);
        }
        if (group_ == Group::Chat) text_ = n.chat->text;
    }
    ++count_;
    switch (n.kind) {
        case qvsim::Effect::MessageSent:
            slots_.push_back(slotOf(*n.message, *n.decoded));
            for (std::size_t i = 0; i < fields_.size(); ++i)
                if (!sameValue(fields_[i], n.decoded->fields[i])) varies_[i] = true;
            break;
        case qvsim::Effect::Chat:
            slots_.push_back(n.chat->slot);
            if (group_ == Group::Weapon) ++told_;
            if (group_ == Group::Chat && n.chat->text != text_) textVaries_ = true;
            break;
        case qvsim::Effect::Item: {
            slots_.push_back(n.item->slot);
            ++items_;
            // An item's class is swapped for the weapon name whose item matches; unknown classes
            // keep the class name. given_ counts per name in first-given order.
            std::string name = n.item->className;
            for (const Weapon &w : weapons_)
                if (w.item == name) name = w.name;
            auto it = std::find_if(given_.begin(), given_.end(), [&](const auto &g) { return g.first == name; });
            if (it == given_.end())
                given_.emplace_back(name, 1);
            else
                ++it->second;
            break;
        }
        default:
            break;
    }
}

// Slots are sorted and de-duplicated: {3,1,2,3} gives " to 3 slots (1-3)", a single distinct slot
// " to slot 5", and none " to 0 slots (none)".
std::string EffectFolder::slotsText(const char *preposition) const {
    std::vector<int> slots = slots_;
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.size() == 1) return std::string(" ") + preposition + " slot " + std::to_string(slots[0]);
    return std::string(" ") + preposition + ' ' + std::to_string(slots.size()) + " slots (" + slotRanges(slots) + ')';
}

std::string EffectFolder::takeMessage() const {
    std::string out = kind_;
    if (needsEntity(dest_))
        out += slotsText("to");
    else
        out += dest_ == qvsim::wire::MSG_ALL ? " to all" : std::string(" by ") + destinationName(dest_);
    if (perEntity_) out += ',' + slotsText("for");
    // A count is written only when no slots are listed and the message came more than once.
    if (!needsEntity(dest_) && !perEntity_ && count_ > 1) out += ", " + std::to_string(count_) + " times";
    const std::string fields = fieldsText();
    return fields.empty() ? out : out + ": " + fields;
}

std::string EffectFolder::fieldsText() const {
    // A message with a text reads by its text; the others by their fields, colours first.
    const bool hasText = std::any_of(fields_.begin(), fields_.end(), [](const qvsim::Field &f) { return f.isText; });
    std::vector<FieldGroup> groups;
    for (const FieldGroup &g : groupFields(fields_)) {
        // When any field is text, only text fields show; otherwise all fields show except the
        // entity field when slots already name it.
        const bool shown = hasText ? fields_[g.first].isText : !(perEntity_ && g.name == "entity");
        if (shown) groups.push_back(g);
    }
    // Stable, so colours come first and each side keeps its field order.
    std::stable_partition(groups.begin(), groups.end(), [](const FieldGroup &g) { return g.colour(); });
    std::string fields;
    for (const FieldGroup &g : groups) {
        const bool varies =
            std::any_of(varies_.begin() + static_cast<std::ptrdiff_t>(g.first),
                        varies_.begin() + static_cast<std::ptrdiff_t>(g.first + g.count), [](bool v) { return v; });
        // A group whose value differed in any folded note reads "a NAME each" instead of its
        // value.
        fields += (fields.empty() ? "" : ", ") + (varies ? "a " + g.name + " each" : briefGroup(fields_, g));
    }
    return fields;
}

std::string EffectFolder::takeWeapon() const {
    std::vector<std::pair<std::string, int>> given = given_;
    // Most-given first; equal counts keep first-given order, e.g. "2 Rifle, 1 Bow".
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

// Clears the counters so the next add opens a fresh group. The message and chat references are not
// cleared here; opening a group of that kind resets them.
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
    group_ = Group::None;
    slots_.clear();
    count_ = told_ = items_ = 0;
    given_.clear();
    textVaries_ = false;
    return line;
}

}  // namespace qvcli
