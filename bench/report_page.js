// report_page.js: the report page's size, time to interactive and playback frame rate in headless Chromium, for
// a synthetic run of 24 maps of 60 minutes with the records the client model gives for such a run.
// Usage: node bench/report_page.js BIN_DIR   (BIN_DIR holds report_write_page; needs make deps-web)
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../tests/report/browser/cdp.js");

const MAPS = 24;
const MAP_SECONDS = 3600;
const SLOTS = Array.from({ length: 12 }, (_, i) => i + 1);
const NAMES = ["", "Low gravity", "Trails", "Earthquake", "Colored view", "Random weapon", "Slow movement"];
const LASTS = [0, 20, 10, 10, 20, 1, 25];
const START_TEXT = ["", "Low grav", "All players have trail", "Earthquake", "Colored view", "Random Weapon!", "Slow movement"];
const END_TEXT = ["", "Low grav off", "Trails off", "Earthquake end", "Colored view off", null, "Slow movement off"];
const WEAPONS = ["tranquilizer gun", "AC", "rocket launcher", "knife", "flamethrower", "auto rifle"];

function announcement(map, arrive, text) {
    const until = arrive + text.length / 128 + 4;
    return { map, arrive, text, x: 0, y: 0.6, effect: 2, color1: [255, 255, 0, 50], color2: [0, 255, 255, 50],
        fadeIn: 0.0078125, fadeOut: 2, hold: 2, fx: 4, shown: true, from: arrive, until, left: "ran-out",
        hiddenBy: null, slots: "all" };
}

// An event every six minutes or so, the six kinds in turn, with what each sends to every player.
function synthetic() {
    const data = { version: 1, title: "synthetic run: 24 maps of 60 minutes", summary: [], maps: [], events: [],
        variables: [{ name: "sv_gravity", points: [] }, { name: "sv_maxspeed", points: [] }], slots: SLOTS,
        announcements: [], players: {} };
    for (const slot of SLOTS) data.players[slot] = { fades: [], shakes: [], chat: [], trails: [] };
    let kind = 0;
    for (let map = 1; map <= MAPS; map++) {
        data.maps.push({ map, seconds: MAP_SECONDS });
        data.variables[0].points.push({ map, t: 0, value: 800 });
        data.variables[1].points.push({ map, t: 0, value: 320 });
        for (let start = 330 + (map % 5) * 10; start + 30 < MAP_SECONDS; start += 360 + ((start * 7) % 60)) {
            kind = (kind % 6) + 1;
            const end = start + LASTS[kind];
            data.events.push({ map, number: kind, name: NAMES[kind], start, end, forced: false, ending: "end" });
            data.announcements.push(announcement(map, start, `Random event: ${START_TEXT[kind]}`));
            if (END_TEXT[kind]) data.announcements.push(announcement(map, end, `Random event: ${END_TEXT[kind]}`));
            if (kind === 1) data.variables[0].points.push({ map, t: start, value: 200 }, { map, t: end, value: 800 });
            if (kind === 6) data.variables[1].points.push({ map, t: start, value: 100 }, { map, t: end, value: 320 });
            for (const slot of SLOTS) {
                const p = data.players[slot];
                if (kind === 2)
                    p.trails.push({ map, arrive: start, life: 15, width: 1, color: [(slot * 53) % 256, (slot * 97) % 256,
                        (slot * 151) % 256], brightness: 0.784, killed: end });
                if (kind === 3) p.shakes.push({ map, arrive: start, amplitude: 15.9998, duration: 15.9998, frequency: 100 });
                if (kind === 4)
                    p.fades.push({ map, arrive: start, duration: 3, hold: 0.5, flags: 7, color: [255, 0, 255, 255],
                        full: start + 3, clear: end },
                    { map, arrive: end, duration: 0, hold: 0, flags: 1, color: [0, 0, 0, 0], full: null, clear: null });
                if (kind === 5) p.chat.push({ map, arrive: start, text: `[Quorvex] You got the ${WEAPONS[(slot + start) % 6]}.\n` });
            }
        }
    }
    data.summary.push(`maps played: ${MAPS}, events: ${data.events.length}`);
    return data;
}

async function main() {
    const bin = process.argv[2];
    if (!bin) throw new Error("usage: node bench/report_page.js BIN_DIR");
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qv-report-bench-"));
    const json = path.join(dir, "data.json");
    const html = path.join(dir, "report.html");
    const data = synthetic();
    fs.writeFileSync(json, JSON.stringify(data));
    execFileSync(path.join(bin, "report_write_page"), [json, html]);
    console.log(`page: ${fs.statSync(html).size} bytes (data ${fs.statSync(json).size} bytes: ${data.events.length} events, ` +
        `${data.announcements.length} announcements, ${SLOTS.length} players)`);

    const browser = await Browser.launch();
    try {
        const url = `${pathToFileURL(html).href}#map=12&t=1000&slot=3`;
        const interactive = [];
        let page;
        for (let i = 0; i < 5; i++) {
            page = await browser.newPage();
            const sent = Date.now();
            await page.load(url);
            const ready = await page.evaluate("performance.getEntriesByName('report-ready')[0].startTime");
            interactive.push({ ready, wall: Date.now() - sent });
        }
        const readies = interactive.map((r) => r.ready).sort((a, b) => a - b);
        console.log(`time to interactive (navigation start to the first frame drawn), 5 loads: median ${readies[2].toFixed(0)} ms, ` +
            `worst ${readies[4].toFixed(0)} ms; wall clock from the navigate command: ` +
            `${interactive.map((r) => r.wall).join(", ")} ms`);
        for (const speed of [1, 10, 60]) {
            const fps = await page.evaluate(`new Promise((resolve) => {
                const select = document.getElementById('speed-select');
                select.value = '${speed}';
                select.dispatchEvent(new Event('change'));
                location.hash = 'map=12&t=700&slot=3';
                setTimeout(() => {
                    document.getElementById('play').click();
                    const gaps = [];
                    let last = null;
                    const startAt = performance.now();
                    const frame = (now) => {
                        if (last !== null) gaps.push(now - last);
                        last = now;
                        if (now - startAt < 5000) requestAnimationFrame(frame);
                        else {
                            document.getElementById('play').click();
                            gaps.sort((a, b) => a - b);
                            resolve({ fps: gaps.length / ((now - startAt) / 1000), worst: gaps[gaps.length - 1],
                                      p95: gaps[Math.floor(gaps.length * 0.95)] });
                        }
                    };
                    requestAnimationFrame(frame);
                }, 100);
            })`);
            console.log(`playback at ${speed}x over 5 s: ${fps.fps.toFixed(1)} frames/s, 95th percentile frame ` +
                `${fps.p95.toFixed(1)} ms, worst ${fps.worst.toFixed(1)} ms`);
        }
        if (page.errors.length > 0) throw new Error(`the page reported errors: ${page.errors.join("; ")}`);
    } finally {
        await browser.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

main().catch((e) => {
    console.error(`report_page: ${e.message}`);
    process.exit(1);
});
