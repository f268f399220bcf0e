// page.test.js: the report page with the hand-written sample data, in headless Chromium: it loads cleanly, and the
// frame it describes and draws at chosen moments matches values worked out by hand from the client's rules.
//
// The sample (tests/report/fixtures/sample.json): on map 1 low gravity starts at 300 s and a forced random weapon
// ends it at 302 s, so "Random event: Low grav off" (26 bytes) and "Random event: Random Weapon!" (28 bytes) arrive
// together; a magenta colored view runs 500-520 s; an earthquake starts at 700 s.  Map 2 has trails 400-410 s.
// Every announcement writes one character each 1/128 s, holds 2 s and fades out over 2 s, yellow over cyan.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { decodePng } = require("./png.js");
const { openReport, testQuiet } = require("./report_page.js");

const SCREENSHOT = process.env.QV_SCREENSHOT;
const report = openReport("QV_REPORT_PAGE", "map=1&t=302.05&slot=1");
const { at, description } = report;

test("the page opens at the address's moment and describes that frame", async () => {
    assert.equal(
        await description(),
        [
            "Map 1, 302.050 s, slot 1.",
            'Text: "Random" (6 of 28 characters written; first rgb(2,254,251), last rgb(0,254,254)).',
            "Tint: none.",
            "Shake: none.",
            'Chat (1 line): "[Quorvex] You got the knife.".',
            "Trails: none.",
        ].join("\n"),
    );
    assert.equal(await report.page.evaluate("document.getElementById('frame-description').getAttribute('aria-live')"), "polite");
});

test("the announcement's characters and colours", async () => {
    const cases = [
        // [t, the text line]; first and last are the first and the last character written
        [302, 'Text: "" (0 of 28 characters written).'],
        // The first character at its own time: blend 255 - int(0 + 0.5) = 255, all colour 2.
        [302.0078125, 'Text: "R" (1 of 28 characters written; first rgb(0,254,254), last rgb(0,254,254)).'],
        // 1 s in: 'R' blend 255 - int(63.75) = 192, the 28th (at 0.21875 s) blend 255 - int(50.30) = 205.
        [303, 'Text: "Random event: Random Weapon!" (28 of 28 characters written; first rgb(62,254,191), last rgb(49,254,204)).'],
        // fadeTime 28/128 + 2 = 2.21875 s; 1 s into the 2 s fade-out every character is half-way to black.
        [305.21875, 'Text: "Random event: Random Weapon!" (28 of 28 characters written; first rgb(127,127,0), last rgb(127,127,0)).'],
        [306.3, "Text: none."], // gone at 302 + 28/128 + 4 = 306.21875
    ];
    for (const [t, line] of cases) assert.equal((await at(1, t, 1))[1], line, `t=${t}`);
});

test("the announcement wiped in the frame it arrived is never drawn", async () => {
    const before = (await at(1, 301.99, 1))[1];
    assert.ok(before.startsWith('Text: "Random event: Low grav" (22 of 22 characters written;'), before);
    for (let t = 301.5; t < 307; t += 0.0625) {
        const text = (await at(1, t, 1))[1];
        assert.ok(!text.includes("off"), `t=${t}: ${text}`);
        if (t >= 302) assert.ok(text === "Text: none." || text.startsWith('Text: "" ') || text.startsWith('Text: "R'), `t=${t}: ${text}`);
    }
});

test("the colored view's tint grows over 3 s, stays, and goes with its clear", async () => {
    const cases = [
        [499.9, "Tint: none."],
        // alpha 255 - 85 × 1.5 = 127.5, kept as 127; green (0 × 127 + 128 × 255) >> 8 = 127
        [501.5, "Tint: the scene multiplied by rgb(254,127,254) (colour rgb(255,0,255), alpha 127 of 255)."],
        [503, "Tint: the scene multiplied by rgb(254,0,254) (colour rgb(255,0,255), alpha 255 of 255)."],
        [519.9, "Tint: the scene multiplied by rgb(254,0,254) (colour rgb(255,0,255), alpha 255 of 255)."],
        [520, "Tint: none."], // the clear arrives: duration 0, alpha 0
        [520.5, "Tint: none."],
    ];
    for (const [t, line] of cases) assert.equal((await at(1, t, 2))[2], line, `t=${t}`);
});

test("the shake, the chat area and the trails", async () => {
    // 8 s into the earthquake: f = 7.9998 / 15.9998, f² = 0.24999375.
    assert.match((await at(1, 708, 3))[3], /^Shake: f² 0\.2500 of 15\.9998 units at 100 Hz, offset \(-?\d+\.\d\d, -?\d+\.\d\d\) units, roll -?\d+\.\d\d°\.$/);
    assert.equal((await at(1, 716, 3))[3], "Shake: none."); // ended at 700 + 15.9998
    assert.equal((await at(1, 306.9, 2))[4], 'Chat (1 line): "[Quorvex] You got the rocket launcher.".');
    assert.equal((await at(1, 307, 2))[4], "Chat: none."); // 5 s on the top row
    assert.equal((await at(2, 405, 1))[5], "Trails: slot 1 rgb(26,153,104), slot 2 rgb(22,9,195), slot 3 rgb(231,126,23).");
    assert.equal((await at(2, 410, 1))[5], "Trails: none.");
});

test("the timeline: hovering shows an event, a click shows its moment, the address follows", async () => {
    await at(1, 100, 1);
    const box = await report.page.evaluate(`(() => {
        const bars = [...document.querySelectorAll('#timeline rect.event[data-map="1"]')];
        const pick = (n) => { const r = bars.find((b) => b.dataset.event === n).getBoundingClientRect();
                              return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; };
        return { low: pick("1"), colored: pick("4") };
    })()`);
    await report.page.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: box.low.x, y: box.low.y });
    assert.equal(
        await report.page.evaluate("document.getElementById('tooltip').hidden ? '' : document.getElementById('tooltip').textContent"),
        "Low gravity, map 1, 300.00 s to 302.00 s, ended by a forced event",
    );
    for (const type of ["mousePressed", "mouseReleased"])
        await report.page.send("Input.dispatchMouseEvent", { type, x: box.colored.x, y: box.colored.y, button: "left", clickCount: 1 });
    await report.page.until("document.getElementById('frame-description').textContent.startsWith('Map 1, 500.000 s, slot 1.')");
    assert.equal(await report.page.evaluate("location.hash"), "#map=1&t=500&slot=1");
    await report.page.evaluate("document.getElementById('next-event').click()");
    assert.equal(await report.page.evaluate("location.hash"), "#map=1&t=520&slot=1");
});

test("playback moves the moment on", async () => {
    await at(1, 10, 1);
    await report.page.evaluate("document.getElementById('speed-select').value = '10'; document.getElementById('speed-select').dispatchEvent(new Event('change'))");
    await report.page.evaluate("document.getElementById('play').click()");
    await new Promise((r) => setTimeout(r, 400));
    await report.page.evaluate("document.getElementById('play').click()");
    const t = Number((await description()).match(/^Map 1, ([\d.]+) s/)[1]);
    assert.ok(t > 11 && t < 30, `after 0.4 s at 10×: ${t}`);
});

async function screenshot(t) {
    await at(1, t, 1);
    const clip = await report.page.evaluate(`(() => {
        const view = document.getElementById('player-view');
        const r = view.getBoundingClientRect();
        return { x: r.x + view.clientLeft + window.scrollX, y: r.y + view.clientTop + window.scrollY,
                 width: view.clientWidth, height: view.clientHeight, scale: 1 };
    })()`);
    const { data } = await report.page.send("Page.captureScreenshot", { format: "png", clip, captureBeyondViewport: true });
    return Buffer.from(data, "base64");
}

test("the screenshot of the player's view shows the magenta tint", async () => {
    const before = decodePng(await screenshot(499));
    const midPng = await screenshot(501.5);
    const mid = decodePng(midPng);
    const full = decodePng(await screenshot(510));
    assert.equal(full.width, 640);
    assert.equal(full.height, 480);
    // At full strength magenta leaves no green anywhere, and the scene is still there in red and blue.
    let lit = 0;
    for (let y = 0; y < full.height; y++)
        for (let x = 0; x < full.width; x++) {
            const [r, g] = full.at(x, y);
            assert.equal(g, 0, `green at ${x},${y}`);
            if (r > 60) lit += 1;
        }
    assert.ok(lit > full.width * full.height * 0.5, `only ${lit} red pixels`);
    // Half-way, the scene above the text keeps 127/255 of its green and 254/255 of its red.
    let checked = 0;
    for (let y = 10; y < 250; y += 7)
        for (let x = 20; x < 620; x += 11) {
            const [r0, g0] = before.at(x, y);
            const [r1, g1] = mid.at(x, y);
            assert.ok(Math.abs(g1 - (g0 * 127) / 255) <= 1.5, `green at ${x},${y}: ${g0} -> ${g1}`);
            assert.ok(Math.abs(r1 - (r0 * 254) / 255) <= 1.5, `red at ${x},${y}: ${r0} -> ${r1}`);
            if (g0 > 100) checked += 1;
        }
    assert.ok(checked > 100, `only ${checked} green pixels compared`);
    if (SCREENSHOT) fs.writeFileSync(SCREENSHOT, midPng);
});

testQuiet(report);
