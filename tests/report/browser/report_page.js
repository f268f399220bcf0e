// report_page.js: what the browser tests of a report page share: the page that an environment variable names, open
// in one headless Chromium for the file's tests, the frame description, moments shown through the address, and the
// closing check that the page stayed quiet.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { Browser } = require("./cdp.js");

const description = (page) => page.evaluate("document.getElementById('frame-description').textContent");

// Opens the page that the environment variable `variable` names at the moment in `hash` before the file's tests and
// closes Chromium after them.  The returned object's `page` is set once the page has loaded.
function openReport(variable, hash) {
    const file = process.env[variable];
    const report = { url: pathToFileURL(path.resolve(file || "")).href, page: null };
    let browser;
    before(async () => {
        assert.ok(file && fs.existsSync(file), `${variable} names no page: ${file}`);
        browser = await Browser.launch();
        report.page = await browser.newPage();
        await report.page.load(`${report.url}#${hash}`);
    });
    after(async () => {
        if (browser) await browser.close();
    });
    report.description = () => description(report.page);
    // Shows a moment through the address, as a shared link would, and returns what the page says the player sees.
    report.at = async (map, t, slot) => {
        await report.page.evaluate(`location.hash = "map=${map}&t=${t}&slot=${slot}"`);
        const first = `Map ${map}, ${t.toFixed(3)} s, slot ${slot}.`;
        await report.page.until(`document.getElementById('frame-description').textContent.startsWith(${JSON.stringify(first)})`);
        return (await report.description()).split("\n");
    };
    return report;
}

// The file's last test: nothing went wrong in the page's console and it asked for nothing but itself.
function testQuiet(report) {
    test("no console errors and no network request", () => {
        assert.deepEqual(report.page.errors, []);
        assert.deepEqual(
            report.page.requests.filter((url) => url.split("#")[0] !== report.url),
            [],
        );
    });
}

module.exports = { openReport, testQuiet };
