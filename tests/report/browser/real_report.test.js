// real_report.test.js: a report made by quorvex-sim from scenarios/force-during-low-gravity.txt, in headless
// Chromium: the "off" text that the forced random weapon wipes is never drawn, the forced announcement writes itself
// out, and the summary names what was never visible.
//
// The run (seed 1, one map of 30 minutes): low gravity starts at 1289 s with "Random event: Low grav" (22 bytes);
// slot 1 forces the random weapon at 1291 s, so "Random event: Low grav off" and "Random event: Random Weapon!"
// (28 bytes) arrive in one frame.  The module's text writes one character each 2/256 s, yellow (255,255,0) over cyan
// (0,255,255), with an effect time of 4 s, holds 2 s and fades out over 2 s.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { openReport, testQuiet } = require("./report_page.js");

const report = openReport("QV_REAL_REPORT", "map=1&t=1291.05&slot=1");
const { description } = report;
const at = (t) => report.at(1, t, 1);

test("0.05 s after the force the player reads the first six characters of the forced announcement", async () => {
    // 6 × 2/256 = 0.046875 <= 0.05 < 7 × 2/256.  The first character, 0.0421875 s old: blend 255 - int(255 ×
    // 0.0421875 / 4 + 0.5) = 252, so (255 × 3) >> 8 = 2, (255 × 3 + 255 × 252) >> 8 = 254, (255 × 252) >> 8 = 251.
    // The sixth, 0.003125 s old: blend 255 - int(0.199 + 0.5) = 255, all cyan: (0, 254, 254).
    assert.equal(
        await description(),
        [
            "Map 1, 1291.050 s, slot 1.",
            'Text: "Random" (6 of 28 characters written; first rgb(2,254,251), last rgb(0,254,254)).',
            "Tint: none.",
            "Shake: none.",
            'Chat (1 line): "[Quorvex] You got the knife.".',
            "Trails: none.",
        ].join("\n"),
    );
});

test("the forced announcement is written out whole and fades", async () => {
    const cases = [
        // Arrival: nothing written yet, and the "off" text that came in the same frame is not there.
        [1291, 'Text: "" (0 of 28 characters written).'],
        // 1 s in: the first character, 0.9921875 s old, blend 255 - int(63.25 + 0.5) = 192: (62, 254, 191); the
        // 28th, written at 28/128 = 0.21875 s, blend 255 - int(49.80 + 0.5) = 205: (49, 254, 204).
        [1292, 'Text: "Random event: Random Weapon!" (28 of 28 characters written; first rgb(62,254,191), last rgb(49,254,204)).'],
        // Past fadeTime 28/128 + 2 = 2.21875 s by 1 s of the 2 s fade-out: blend int(127.5) = 127 toward black,
        // (255 × 128) >> 8 = 127 on red and green.
        [1294.21875, 'Text: "Random event: Random Weapon!" (28 of 28 characters written; first rgb(127,127,0), last rgb(127,127,0)).'],
        // Gone at 1291 + 28/128 + 4 = 1295.21875.
        [1295.25, "Text: none."],
    ];
    for (const [t, line] of cases) assert.equal((await at(t))[1], line, `t=${t}`);
});

test("low gravity's announcement shows until the force, and its wiped \"off\" text never does", async () => {
    // 1.99 s after 1289: the first character blend 255 - int(255 × 1.9821875 / 4 + 0.5) = 129: (125, 254, 128);
    // the 22nd, written at 22/128 s, blend 255 - int(115.905 + 0.5) = 139: (115, 254, 138).
    assert.equal(
        (await at(1290.99))[1],
        'Text: "Random event: Low grav" (22 of 22 characters written; first rgb(125,254,128), last rgb(115,254,138)).',
    );
    for (let t = 1290.75; t < 1296; t += 0.125) {
        const text = (await at(t))[1];
        assert.ok(!text.includes("off"), `t=${t}: ${text}`);
    }
});

test("the summary names the wiped text and the timeline marks low gravity cut short", async () => {
    const summary = await report.page.evaluate("document.getElementById('summary').textContent");
    assert.ok(summary.includes("announcements never visible: 1"), summary);
    assert.ok(
        summary.includes('"Random event: Low grav off", map 1 at 1291 s: wiped in the same frame by "Random event: Random Weapon!"'),
        summary,
    );
    const ended = await report.page.evaluate(
        "[...document.querySelectorAll('#timeline rect.event[data-event=\"1\"]')].map((b) => b.dataset.ended).join(',')",
    );
    assert.equal(ended, "cut");
});

testQuiet(report);
