// formulas.test.js: the page's drawing formulas against values worked out by hand from the client's rules.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const f = require("../../cli/outputs/report/page/formulas.js");

// The module's announcement: 22 bytes, fade-in 2/256 s, hold 2 s, fade-out 2 s, effect time 4 s, yellow over cyan.
// Its text is held until fadeTime = 22 / 128 + 2 = 2.171875 s.
const lowGrav = {
    text: "Random event: Low grav",
    fadeIn: 0.0078125,
    fadeOut: 2,
    hold: 2,
    fx: 4,
    color1: [255, 255, 0, 50],
    color2: [0, 255, 255, 50],
};

test("announcement: characters written so far", () => {
    const cases = [
        // [t, written]
        [0, ""],
        [0.0078125, "R"], // the first character's time is exactly now: drawn
        [0.05, "Random"], // 6 × 1/128 = 0.046875 <= 0.05 < 7 × 1/128
        [0.171875, "Random event: Low grav"],
    ];
    for (const [t, written] of cases) {
        const at = f.announcementAt(lowGrav, t);
        assert.equal(at.written, written, `t=${t}`);
        assert.equal(at.chars.length, written.length, `t=${t}`);
        assert.equal(at.total, 22);
    }
});

test("announcement: each character's colour", () => {
    const cases = [
        // [t, k, rgb]; blend = 255 - int(255 (t - k/128) / 4 + 0.5), channel = (c1 (255 - blend) + c2 blend) >> 8
        [0.05, 1, [2, 254, 251]], // t - charTime = 0.0421875: int(3.19) = 3, blend 252
        [0.05, 6, [0, 254, 254]], // t - charTime = 0.003125: int(0.70) = 0, blend 255
        [1, 1, [62, 254, 191]], // 0.9921875: int(63.75) = 63, blend 192
        [2.1, 1, [132, 254, 121]], // 2.0921875: int(133.88) = 133, blend 122
        [2.1796875, 1, [254, 254, 0]], // just past fadeTime: blend int(0.996) = 0 toward black: plain yellow
        [3.171875, 1, [127, 127, 0]], // 1 s into the 2 s fade-out: blend int(127.5) = 127 toward black
        [3.171875, 22, [127, 127, 0]], // the fade-out is the same for every character
        [4.171875, 1, [0, 0, 0]], // the end of the fade-out: blend 255, black
    ];
    for (const [t, k, rgb] of cases) {
        const c = f.announcementAt(lowGrav, t).chars.find((ch) => ch.k === k);
        assert.deepEqual(c.rgb, rgb, `t=${t} k=${k}`);
    }
});

test("announcement: plain colour 1 once the effect time has passed", () => {
    const slow = { ...lowGrav, text: "ab", fadeIn: 0.5, hold: 10, fx: 1 };
    // 'a' at 0.5 s: 1.5 s past it > fx; 'b' at 1 s: 1 s past it, not more than fx: blend 255 - int(255.5) = 0 too.
    const at = f.announcementAt(slow, 2);
    assert.deepEqual(
        at.chars.map((c) => c.rgb),
        [
            [254, 254, 0],
            [254, 254, 0],
        ],
    );
    // 'b' 0.25 s after its time: blend 255 - int(63.75 + 0.5) = 191: red (255 × 64) >> 8 = 63, blue (255 × 191) >> 8 = 190.
    assert.deepEqual(f.announcementAt(slow, 1.25).chars[1].rgb, [63, 254, 190]);
});

test("announcement: a newline counts in the length but is not drawn", () => {
    const twoLines = { ...lowGrav, text: "a\nb", fadeIn: 1, hold: 5 };
    const before = f.announcementAt(twoLines, 1.5);
    assert.equal(before.written, "a");
    assert.equal(before.total, 2);
    const after = f.announcementAt(twoLines, 2);
    assert.equal(after.written, "a\nb");
    assert.deepEqual(
        after.chars.map((c) => [c.ch, c.k, c.line]),
        [
            ["a", 1, 0],
            ["b", 2, 1],
        ],
    );
    // fadeTime = 1 × 3 + 5 = 8: half-way through the fade-out at 9, blend int(127.5) = 127.
    assert.deepEqual(f.announcementAt(twoLines, 9).chars[1].rgb, [127, 127, 0]);
});

// The colored view: OUT | MODULATE | STAYOUT, 3 s, hold 0.5 s, magenta at alpha 255, arriving at 100 s.
const coloredView = { arrive: 100, duration: 3, hold: 0.5, flags: 7, color: [255, 0, 255, 255] };

test("fade alpha", () => {
    const cases = [
        // [fade, now, alpha]
        [coloredView, 100, 0], // 255 - 85 × 3
        [coloredView, 101.5, 127], // 255 - 85 × 1.5 = 127.5, kept as an integer
        [coloredView, 103, 255], // full at 3 s
        [coloredView, 500, 255], // STAYOUT keeps it until the next fade
        [{ arrive: 120, duration: 0, hold: 0, flags: 1, color: [0, 0, 0, 0] }, 120, 0], // the clear
        [{ arrive: 0, duration: 0, hold: 0, flags: 4, color: [9, 9, 9, 90] }, 7, 90], // STAYOUT with no duration
        // IN, 2 s, hold 1 s, alpha 200 at 10 s: speed 100, reset 11, end 13.
        [{ arrive: 10, duration: 2, hold: 1, flags: 0, color: [0, 0, 0, 200] }, 10, 200], // 300 clamped to a
        [{ arrive: 10, duration: 2, hold: 1, flags: 0, color: [0, 0, 0, 200] }, 12.5, 50],
        [{ arrive: 10, duration: 2, hold: 1, flags: 0, color: [0, 0, 0, 200] }, 13.5, 0],
        // OUT, 2 s, hold 1 s, alpha 200 at 10 s: speed -100, end 12, reset 13.
        [{ arrive: 10, duration: 2, hold: 1, flags: 1, color: [0, 0, 0, 200] }, 11, 100],
        [{ arrive: 10, duration: 2, hold: 1, flags: 1, color: [0, 0, 0, 200] }, 12.5, 200], // held
        [{ arrive: 10, duration: 2, hold: 1, flags: 1, color: [0, 0, 0, 200] }, 13.5, 0],
    ];
    for (const [fade, now, alpha] of cases) assert.equal(f.fadeAlpha(fade, now), alpha, `${JSON.stringify(fade)} at ${now}`);
});

test("fade effect: modulate multiplies the scene, otherwise the colour is laid over it", () => {
    // (c × alpha + (255 - alpha) × 255) >> 8
    assert.deepEqual(f.fadeEffect(coloredView, 127).multiply, [254, 127, 254]);
    assert.deepEqual(f.fadeEffect(coloredView, 255).multiply, [254, 0, 254]); // magenta takes all the green
    assert.deepEqual(f.fadeEffect(coloredView, 0).multiply, [254, 254, 254]);
    assert.deepEqual(f.fadeEffect({ ...coloredView, flags: 1 }, 90), { mode: "overlay", rgb: [255, 0, 255], alpha: 90 });
});

test("shake strength", () => {
    // Arriving at 0 for 2 s at π/4 Hz: at 1 s, f = 0.5, f² = 0.25 and sin(1 × (π/4) / 0.5) = sin(π/2) = 1.
    const shake = { arrive: 0, amplitude: 16, duration: 2, frequency: Math.PI / 4 };
    const mid = f.shakeAt(shake, 1);
    assert.equal(mid.f, 0.5);
    assert.equal(mid.envelope, 0.25);
    assert.ok(Math.abs(mid.scale - 0.25) < 1e-12);
    // At 1.5 s: f = 0.25, f² = 0.0625, sin(1.5 π) = -1.
    assert.ok(Math.abs(f.shakeAt(shake, 1.5).scale + 0.0625) < 1e-12);
    // The earthquake 8 s in: f = 7.9998 / 15.9998.
    const quake = { arrive: 50, amplitude: 15.9998, duration: 15.9998, frequency: 100 };
    assert.ok(Math.abs(f.shakeAt(quake, 58).envelope - 0.2499937500) < 1e-9);
    assert.equal(f.shakeAt(shake, 2), null); // run out
    assert.equal(f.shakeAt(shake, -0.1), null); // not yet
    assert.equal(f.shakeAt({ ...shake, amplitude: 0 }, 1), null);
    assert.equal(f.shakeAt({ ...shake, frequency: 0 }, 1), null);
});

test("shake picks: a new offset every 1 / frequency s, within the amplitude", () => {
    const quake = { arrive: 50, amplitude: 16, duration: 16, frequency: 100 };
    assert.deepEqual(f.shakePick(quake, 50.001), f.shakePick(quake, 50.009));
    assert.notDeepEqual(f.shakePick(quake, 50.001), f.shakePick(quake, 50.011));
    for (let now = 50; now < 66; now += 0.37) {
        const p = f.shakePick(quake, now);
        assert.ok(Math.abs(p.x) <= 16 && Math.abs(p.y) <= 16 && Math.abs(p.roll) <= 4, `at ${now}`);
    }
});

test("chat area", () => {
    const two = [
        { arrive: 0, text: "A\n" },
        { arrive: 1, text: "B\n" },
    ];
    const six = [0, 0.5, 1, 1.5, 2, 2.5].map((arrive, i) => ({ arrive, text: `L${i + 1}` }));
    const cases = [
        // [lines, now, shown]
        [two, -1, []],
        [two, 0.5, ["A"]],
        [two, 4.9, ["A", "B"]],
        [two, 5, ["B"]], // A reached the top row at 0: gone at 5; B reaches it then
        [two, 9.9, ["B"]],
        [two, 10, []],
        [six, 2.4, ["L1", "L2", "L3", "L4", "L5"]],
        [six, 2.5, ["L2", "L3", "L4", "L5", "L6"]], // the sixth pushes the first out
        [six, 7.4, ["L2", "L3", "L4", "L5", "L6"]],
        [six, 7.5, ["L3", "L4", "L5", "L6"]], // L2 reached the top row at 2.5
        [six, 12.5, ["L4", "L5", "L6"]],
    ];
    for (const [lines, now, shown] of cases) assert.deepEqual(f.chatAt(lines, now), shown, `at ${now}`);
});

test("chat lines wider than the area wrap at their last space that fits", () => {
    const width = (text) => text.length; // one unit a character
    const cases = [
        // [text, max width, rows]
        ["short", 10, ["short"]],
        ["You got the knife.", 10, ["You got", "the knife."]], // "You got the" is 11 wide
        ["You got the knife.", 11, ["You got the", "knife."]],
        ["unbreakableword here", 10, ["unbreakableword", "here"]], // no space fits: the first one
        ["unbreakableword", 10, ["unbreakableword"]], // no space at all
        ["a b c d e f", 3, ["a b", "c d", "e f"]],
    ];
    for (const [text, max, rows] of cases) assert.deepEqual(f.wrapAtSpace(text, max, width), rows, text);
    // A wrapped line takes a row for each part, and a sixth row pushes the first out.
    const lines = [
        { arrive: 0, text: "one\n" },
        { arrive: 1, text: "a b c d e f\n" },
    ];
    const wrap = (text) => f.wrapAtSpace(text, 3, width);
    assert.deepEqual(f.chatAt(lines, 1, wrap), ["one", "a b", "c d", "e f"]);
    assert.deepEqual(f.chatAt([...lines, { arrive: 2, text: "g h i j" }], 2, wrap), ["a b", "c d", "e f", "g h", "i j"]);
});

test("texts: a string as it is, bytes that are not UTF-8 a character a byte", () => {
    assert.equal(f.textOf("Café"), "Café");
    // "Caf\xe9" in base64, as the JSONL and the report write a Latin-1 text: four bytes, four characters.
    assert.equal(f.textOf({ bytes: "Q2Fm6Q==" }), "Caf\u00e9");
    assert.equal(f.textOf(null), "");
    const data = JSON.parse('{"text": {"bytes": "Q2Fm6Q=="}, "color": [1, 2, 3], "fade": {"bytes": 3}}', f.textsReviver);
    assert.deepEqual(data, { text: "Caf\u00e9", color: [1, 2, 3], fade: { bytes: 3 } });
});
