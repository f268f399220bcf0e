// formulas.js: how a GoldSrc client draws the module's messages at one moment: the announcement's characters and
// their colours, the screen fade's alpha and tint, the shake's offset, the chat area's lines.  Pure functions of
// the report's records and a time; the page draws with them and Node's test runner checks them.
(function (root, factory) {
    "use strict";
    const formulas = factory();
    if (typeof module === "object" && module.exports) module.exports = formulas;
    else root.QvFormulas = formulas;
})(typeof self !== "undefined" ? self : this, function () {
    "use strict";

    const clampByte = (v) => Math.min(255, Math.max(0, v));

    // The characters of an announcement `t` seconds after it started, in reading order.  Each drawn character
    // (a newline starts a line and is not drawn, but it counts in the text's length) gets its colour; a
    // character whose time has not come yet is left out.  Returns
    // {chars: [{ch, k, line, rgb}], written: "the drawn characters, newlines kept", total}.
    function announcementAt(msg, t) {
        const text = msg.text;
        const length = text.length;
        const fadeTime = msg.fadeIn * length + msg.hold;
        const chars = [];
        let written = "";
        let pending = "";  // newlines, written out with the next drawn character
        let k = 0;
        let line = 0;
        for (const ch of text) {
            if (ch === "\n") {
                line += 1;
                pending += ch;
                continue;
            }
            k += 1;
            const charTime = k * msg.fadeIn;
            if (charTime > t) break;
            chars.push({ ch, k, line, rgb: charColour(msg, t, charTime, fadeTime) });
            written += pending + ch;
            pending = "";
        }
        return { chars, written, total: length - (text.match(/\n/g) || []).length };
    }

    // One drawn character's colour: from colour 2 toward colour 1 over the effect time, plain colour 1 after
    // it, and a fade to black once the text has been held.
    function charColour(msg, t, charTime, fadeTime) {
        let blend;
        let target = msg.color2;
        if (t > fadeTime) {
            target = [0, 0, 0];
            blend = Math.trunc((255 * (t - fadeTime)) / msg.fadeOut);
        } else if (t - charTime > msg.fx) {
            blend = 0;
        } else {
            blend = 255 - Math.trunc((255 * (t - charTime)) / msg.fx + 0.5);
        }
        blend = clampByte(blend);
        return [0, 1, 2].map((i) => (msg.color1[i] * (255 - blend) + target[i] * blend) >> 8);
    }

    const FADE_OUT = 0x1;
    const FADE_MODULATE = 0x2;
    const FADE_STAYOUT = 0x4;

    // A screen fade's alpha `now` (same clock as fade.arrive), an integer 0..a as the client keeps it.
    function fadeAlpha(fade, now) {
        const a = fade.color[3];
        const out = (fade.flags & FADE_OUT) !== 0;
        const stayOut = (fade.flags & FADE_STAYOUT) !== 0;
        if (!(fade.duration > 0)) return stayOut ? a : 0;
        const speed = (out ? -a : a) / fade.duration;
        const end = out ? fade.arrive + fade.duration : fade.arrive + fade.hold + fade.duration;
        const reset = out ? end + fade.hold : fade.arrive + fade.hold;
        let alpha;
        if (stayOut) alpha = out && now < end ? a + speed * (end - now) : a;
        else if (now > reset && now > end) alpha = 0;
        else alpha = speed * (end - now) + (out ? a : 0);
        return Math.min(a, Math.max(0, Math.trunc(alpha)));
    }

    // What the fade does to the scene at that alpha: MODULATE multiplies each channel of the scene by
    // `multiply / 255`; otherwise the colour is laid over the scene at `alpha / 255`.
    function fadeEffect(fade, alpha) {
        const rgb = fade.color.slice(0, 3);
        if ((fade.flags & FADE_MODULATE) === 0) return { mode: "overlay", rgb, alpha };
        return { mode: "modulate", rgb, alpha, multiply: rgb.map((c) => (c * alpha + (255 - alpha) * 255) >> 8) };
    }

    // A shake's strength `now`: the factor f² × sin(now × frequency / f) that scales its random offset, with f the
    // share of its time still to run; null once it has run out or when it cannot move the view.
    function shakeAt(shake, now) {
        const endTime = shake.arrive + Math.max(shake.duration, 0.01);
        if (now < shake.arrive || now >= endTime || !(shake.amplitude > 0) || !(shake.frequency > 0)) return null;
        const f = (endTime - now) / shake.duration;
        return { f, envelope: f * f, scale: f * f * Math.sin((now * shake.frequency) / f) };
    }

    // The random offset a shake picks every 1 / frequency s: each axis in ±amplitude, the roll in ±amplitude / 4.
    // A fixed generator seeded by the shake's start and the pick's number, so a moment always looks the same.
    function shakePick(shake, now) {
        const pick = Math.floor((now - shake.arrive) * shake.frequency);
        let s = (Math.imul(pick + 1, 0x9e3779b1) ^ Math.round(shake.arrive * 1000)) >>> 0;
        const next = () => {
            s = (Math.imul(s ^ (s >>> 15), 0x2c1b3c6d) + 0x6d2b79f5) >>> 0;
            return (s / 4294967296) * 2 - 1;
        };
        return { x: next() * shake.amplitude, y: next() * shake.amplitude, roll: (next() * shake.amplitude) / 4 };
    }

    const CHAT_LINES = 5;
    const CHAT_SCROLL_SECONDS = 5;

    // A chat line wider than `maxWidth` wraps at its last space that leaves the first part narrow enough (at its
    // first space when none does), and so on for the rest.  `measure(text)` gives a text's width.
    function wrapAtSpace(text, maxWidth, measure) {
        const rows = [];
        let rest = text;
        while (measure(rest) > maxWidth) {
            let cut = rest.lastIndexOf(" ");
            while (cut > 0 && measure(rest.slice(0, cut)) > maxWidth) cut = rest.lastIndexOf(" ", cut - 1);
            if (cut <= 0) cut = rest.indexOf(" ");
            if (cut <= 0) break;
            rows.push(rest.slice(0, cut));
            rest = rest.slice(cut + 1);
        }
        rows.push(rest);
        return rows;
    }

    // The chat area `now` from the talk lines in arrival order: at most five rows, the top one scrolling away 5 s
    // after it reached the top row, a sixth pushing it out at once.  `wrap(text)` splits a line into the rows it
    // takes (one by default).  Returns the rows' texts, top first.
    function chatAt(lines, now, wrap = (text) => [text]) {
        const shown = [];
        let topSince = 0;
        const scrollUntil = (time) => {
            while (shown.length > 0 && topSince + CHAT_SCROLL_SECONDS <= time) {
                topSince += CHAT_SCROLL_SECONDS;
                shown.shift();
            }
        };
        for (const line of lines) {
            if (line.arrive > now) break;
            scrollUntil(line.arrive);
            for (const row of wrap(line.text.replace(/\n$/, ""))) {
                if (shown.length === 0) topSince = line.arrive;
                if (shown.length === CHAT_LINES) {
                    shown.shift();
                    topSince = line.arrive;
                }
                shown.push(row);
            }
        }
        scrollUntil(now);
        return shown;
    }

    // A text of the records: a string, or {bytes: base64} for one that is not UTF-8, read a character a byte
    // (Latin-1), so that its length is its length in bytes, as the client counts it.
    function textOf(value) {
        if (typeof value === "string") return value;
        if (value && typeof value.bytes === "string") return atob(value.bytes);
        return "";
    }

    // A JSON.parse reviver that turns every {bytes} text into a string with textOf.
    function textsReviver(key, value) {
        const bytesOnly = value && typeof value === "object" && !Array.isArray(value) &&
            Object.keys(value).length === 1 && typeof value.bytes === "string";
        return bytesOnly ? textOf(value) : value;
    }

    return { announcementAt, fadeAlpha, fadeEffect, shakeAt, shakePick, wrapAtSpace, chatAt, textOf, textsReviver, FADE_OUT, FADE_MODULATE, FADE_STAYOUT };
});
