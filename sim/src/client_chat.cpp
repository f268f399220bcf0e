// client_chat.cpp: the chat area on the client: a talk line as printed, five lines at most, the top one scrolling away.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "client_screens.h"
#include "qvsim/client_view.h"
#include "qvsim/wire.h"

namespace qvsim {

namespace {

constexpr std::size_t kChatLines = 5;  // lines the area holds
constexpr double kChatScroll = 5;      // seconds the top line stays (hud_saytext_time)
constexpr int kFormatArguments = 4;    // empty strings the client prints the line with
constexpr const char *kFlags = "-+ #0";

// One conversion at s[i] == '%': appends what the client prints, returns the index past it.
std::size_t convert(const std::string &s, std::size_t i, int &used, ChatText &out) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '%') {
        out.text += '%';
        return j + 1;
    }
    while (j < s.size() && std::strchr(kFlags, s[j])) ++j;
    std::size_t width = 0;
    for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j)
        width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(s[j] - '0'), 1024);
    if (j < s.size() && s[j] == '.')
        for (++j; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j) {
        }
    if (j < s.size() && s[j] == 's' && used < kFormatArguments) {
        ++used;
        out.text.append(width, ' ');  // an empty string, padded to its width
        return j + 1;
    }
    // Anything else reads an argument as something it is not, or one that is not there.
    ++used;
    out.uncertain = true;
    const std::size_t end = j < s.size() ? j + 1 : j;
    out.text.append(s, i, end - i);
    return end;
}

}  // namespace

ChatText chatAsShown(const std::string &sent) {
    ChatText out;
    int used = 0;
    for (std::size_t i = 0; i < sent.size();) {
        if (sent[i] != '%') {
            out.text += sent[i++];
            continue;
        }
        i = convert(sent, i, used, out);
    }
    return out;
}

// ---- The area ----

void ChatArea::leave(std::vector<ChatEntry> &lines, double at, Left why) {
    ChatEntry &top = lines[area_.front()];
    top.gone = at;
    top.why = why;
    area_.pop_front();
    if (!area_.empty()) lines[area_.front()].top = at;
}

void ChatArea::advance(std::vector<ChatEntry> &lines, double now) {
    while (!area_.empty() && *lines[area_.front()].top + kChatScroll <= now)
        leave(lines, *lines[area_.front()].top + kChatScroll, Left::RanOut);
}

void ChatArea::add(std::vector<ChatEntry> &lines, std::size_t i, double now) {
    advance(lines, now);
    if (area_.size() == kChatLines) leave(lines, now, Left::Wiped);  // a sixth line pushes the top one out
    area_.push_back(i);
    if (area_.size() == 1) lines[i].top = now;
}

void ChatArea::clear(std::vector<ChatEntry> &lines, double now, Left why) {
    advance(lines, now);
    for (std::size_t i : area_) {
        lines[i].gone = now;
        lines[i].why = why;
    }
    area_.clear();
}

void ClientView::chat(double now, const ChatPrinted &c) {
    if (!c.line || c.line->where != wire::HUD_PRINTTALK || !clients_.count(c.line->slot)) return;
    std::vector<ChatEntry> &lines = players_[c.line->slot].chat;
    ChatEntry e;
    e.map = map_;
    e.arrive = now;
    e.sent = c.line->text;
    e.shown = chatAsShown(c.line->text);
    lines.push_back(std::move(e));
    live_->chat[c.line->slot].add(lines, lines.size() - 1, now);
}

std::vector<const ChatEntry *> ClientView::chatAt(int slot, int map, double t) const {
    std::vector<const ChatEntry *> out;
    if (const PlayerView *pv = player(slot))
        for (const ChatEntry &e : pv->chat)
            if (e.map == map && e.arrive <= t && (!e.gone || t < *e.gone)) out.push_back(&e);
    return out;
}

}  // namespace qvsim
