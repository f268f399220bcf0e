// cdp.js: starts Debian's headless Chromium with a new empty profile and drives one page of it over the DevTools
// protocol on a pipe, recording the page's console errors and network requests.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const CHROMIUM = process.env.QV_CHROMIUM || "/usr/bin/chromium";

class Browser {
    static async launch() {
        if (!fs.existsSync(CHROMIUM)) throw new Error(`no browser at ${CHROMIUM}: make deps-web installs Debian's chromium`);
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), "qv-chromium-"));
        const args = [
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            `--user-data-dir=${profile}`,
            "--remote-debugging-pipe",
            "--hide-scrollbars",
            "--mute-audio",
            "--window-size=1280,1400",
            "about:blank",
        ];
        // Its own temporary files go in the profile too, so that nothing is left behind.
        const child = spawn(CHROMIUM, args, {
            stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
            env: { ...process.env, TMPDIR: profile },
        });
        const browser = new Browser(child, profile);
        await browser.send("Target.getTargets");
        return browser;
    }

    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        this.stderr = "";
        child.stderr.on("data", (d) => {
            this.stderr = (this.stderr + d).slice(-4000);
        });
        let buffered = "";
        child.stdio[4].on("data", (chunk) => {
            buffered += chunk.toString("utf8");
            let end;
            while ((end = buffered.indexOf("\0")) >= 0) {
                this.dispatch(JSON.parse(buffered.slice(0, end)));
                buffered = buffered.slice(end + 1);
            }
        });
        this.exited = new Promise((resolve) => child.on("exit", resolve));
        child.on("exit", (code) => {
            for (const { reject } of this.pending.values())
                reject(new Error(`chromium exited (${code}): ${this.stderr}`));
            this.pending.clear();
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const waiter = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (!waiter) return;
            if (message.error) waiter.reject(new Error(`${waiter.method}: ${JSON.stringify(message.error)}`));
            else waiter.resolve(message.result);
            return;
        }
        for (const listener of this.listeners) listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
        });
    }

    async newPage() {
        const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
        const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
        const page = new Page(this, sessionId);
        for (const domain of ["Runtime", "Log", "Network", "Page"]) await page.send(`${domain}.enable`);
        return page;
    }

    async close() {
        try {
            await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
        } catch {
            // already gone
        }
        if (this.child.exitCode === null) this.child.kill("SIGKILL");
        await this.exited;
        // The browser's helpers outlive it and may still be writing the profile for a while on a loaded machine;
        // a profile they keep alive is left behind with a warning rather than failing the test that used it.
        try {
            fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
        } catch (e) {
            process.stderr.write(`cdp: could not remove the browser profile ${this.profile}: ${e.message}\n`);
        }
    }
}

class Page {
    constructor(browser, sessionId) {
        this.browser = browser;
        this.sessionId = sessionId;
        this.errors = [];
        this.requests = [];
        this.waiters = [];
        browser.listeners.push((m) => {
            if (m.sessionId !== sessionId) return;
            const p = m.params;
            if (m.method === "Runtime.consoleAPICalled" && ["error", "warning", "assert"].includes(p.type))
                this.errors.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(" ")}`);
            else if (m.method === "Runtime.exceptionThrown")
                this.errors.push(`exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`);
            else if (m.method === "Log.entryAdded" && ["error", "warning"].includes(p.entry.level))
                this.errors.push(`log ${p.entry.level}: ${p.entry.text} ${p.entry.url ?? ""}`);
            else if (m.method === "Network.requestWillBeSent") this.requests.push(p.request.url);
            this.waiters = this.waiters.filter((w) => !(w.method === m.method && (w.resolve(p), true)));
        });
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    waitFor(method) {
        return new Promise((resolve) => this.waiters.push({ method, resolve }));
    }

    // Loads a URL into this new page and waits until the page's script has drawn its first frame.
    async load(url, timeoutMs = 30000) {
        const loaded = this.waitFor("Page.loadEventFired");
        const { errorText } = await this.send("Page.navigate", { url });
        if (errorText) throw new Error(`cannot load ${url}: ${errorText}`);
        let timer;
        const late = new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error(`${url} did not load in ${timeoutMs} ms`)), timeoutMs);
        });
        await Promise.race([loaded, late]).finally(() => clearTimeout(timer));
        await this.until("document.body.dataset.ready === 'true'", timeoutMs);
    }

    async evaluate(expression) {
        const { result, exceptionDetails } = await this.send("Runtime.evaluate", {
            expression,
            returnByValue: true,
            awaitPromise: true,
        });
        if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        return result.value;
    }

    async until(condition, timeoutMs = 5000) {
        const start = Date.now();
        while (!(await this.evaluate(condition))) {
            if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${condition}`);
            await new Promise((r) => setTimeout(r, 10));
        }
    }
}

module.exports = { Browser };
