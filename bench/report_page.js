// report_page.js: the report page's size, time to interactive and playback frame rate in headless Chromium, for the
// report quorvex-sim writes for a run of 24 maps of 60 minutes (or for a report given).
// Usage: node bench/report_page.js BIN_DIR [REPORT.html]   (BIN_DIR holds quorvex-sim; needs make deps-web)
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../tests/report/browser/cdp.js");

async function main() {
    const [bin, given] = process.argv.slice(2);
    if (!bin) throw new Error("usage: node bench/report_page.js BIN_DIR [REPORT.html]");
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qv-report-bench-"));
    const html = given ? path.resolve(given) : path.join(dir, "report.html");
    if (!given) {
        const sent = Date.now();
        execFileSync(path.join(bin, "quorvex-sim"), ["--maps", "24", "--map-minutes", "60", "--report", html, "-q"]);
        console.log(`quorvex-sim --maps 24 --map-minutes 60 --report: ${((Date.now() - sent) / 1000).toFixed(1)} s`);
    }
    const text = fs.readFileSync(html, "utf8");
    const start = text.indexOf(">", text.indexOf('id="report-data"')) + 1;
    const data = JSON.parse(text.slice(start, text.indexOf("</script>", start)));
    const players = Object.values(data.players);
    const count = (key) => players.reduce((n, p) => n + p[key].length, 0);
    console.log(`page: ${fs.statSync(html).size} bytes: ${data.maps.length} maps, ${data.events.length} events, ` +
        `${data.announcements.length} announcements, ${players.length} players with ${count("fades")} fades, ` +
        `${count("shakes")} shakes, ${count("chat")} chat lines, ${count("trails")} trails`);

    const browser = await Browser.launch();
    try {
        const url = `${pathToFileURL(html).href}#map=${Math.min(12, data.maps.length)}&t=1000&slot=3`;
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
                location.hash = 'map=${Math.min(12, data.maps.length)}&t=700&slot=3';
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
