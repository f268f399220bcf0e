// report.js: the report page: reads the run's records, draws the timeline and plays back what a player sees.
// Which message is on screen when comes from the records; formulas.js works out each frame's colours, alpha and
// shake from them.
(function () {
    "use strict";
    const F = window.QvFormulas;
    const $ = (id) => document.getElementById(id);
    const SVG = "http://www.w3.org/2000/svg";

    const EVENT_COLOURS = ["#666666", "#4c78a8", "#f58518", "#9d755d", "#b279a2", "#54a24b", "#e45756"];
    const EVENT_NAMES = ["", "Low gravity", "Trails", "Earthquake", "Colored view", "Random weapon", "Slow movement"];
    const W = 640;
    const H = 480;
    const TEXT_FONT = "bold 14px sans-serif";
    const LINE_HEIGHT = 16;
    const CHAT_COLOUR = "rgb(255,180,24)";

    const rgb = (c) => `rgb(${c[0]},${c[1]},${c[2]})`;
    const fixed = (v, digits) => Number(v).toFixed(digits);
    const clock = (t) => `${Math.floor(t / 60)}:${fixed(t % 60, 3).padStart(6, "0")}`;

    function readData() {
        const text = $("report-data").textContent.trim();
        if (text === "") return null;
        return JSON.parse(text, F.textsReviver);
    }

    const data = readData();
    const state = { map: 1, t: 0, slot: 0, playing: false, speed: 1 };
    let scene = null;

    // ---- The records, by map and by slot ----

    const byMap = (list, map) => (list || []).filter((r) => r.map === map);
    const mapLength = (map) => (data.maps.find((m) => m.map === map) || { seconds: 0 }).seconds;
    const player = (slot) => (data.players && data.players[String(slot)]) || {};

    // The announcement the records put on this slot's screen at t: shown, from <= t < until.
    function announcementOnScreen(map, t, slot) {
        let on = null;
        for (const a of data.announcements || []) {
            if (a.map !== map || !a.shown || a.from === null || a.from === undefined) continue;
            if (a.slots !== "all" && !(Array.isArray(a.slots) && a.slots.includes(slot))) continue;
            if (a.from <= t && t < a.until && (on === null || a.from >= on.from)) on = a;
        }
        return on;
    }

    // The fade this slot's client holds at t: the last to arrive, until a later one replaced it.
    function currentFade(map, t, slot) {
        let on = null;
        for (const fade of byMap(player(slot).fades, map))
            if (fade.arrive <= t && (fade.clear === null || fade.clear === undefined || t < fade.clear)) on = fade;
        return on;
    }

    function currentShake(map, t, slot) {
        let on = null;
        for (const shake of byMap(player(slot).shakes, map)) if (shake.arrive <= t) on = shake;
        return on;
    }

    // Every slot's trail, as all players see them: from its arrival until it is killed or the map ends.
    function trailsAt(map, t) {
        const out = [];
        for (const slot of data.slots || [])
            for (const trail of byMap(player(slot).trails, map))
                if (trail.arrive <= t && (trail.killed === null || trail.killed === undefined || t < trail.killed))
                    out.push({ slot, color: trail.color });
        return out;
    }

    // ---- One frame: what the player sees, then the same in words ----

    function frameAt(map, t, slot) {
        const frame = { map, t, slot, text: null, fade: null, shake: null, chat: [], trails: trailsAt(map, t) };
        const msg = announcementOnScreen(map, t, slot);
        if (msg) frame.text = { msg, ...F.announcementAt(msg, t - msg.from) };
        const fade = currentFade(map, t, slot);
        if (fade) {
            const alpha = F.fadeAlpha(fade, t);
            if (alpha > 0) frame.fade = F.fadeEffect(fade, alpha);
        }
        const shake = currentShake(map, t, slot);
        const strength = shake ? F.shakeAt(shake, t) : null;
        if (strength) {
            const pick = F.shakePick(shake, t);
            frame.shake = {
                shake,
                ...strength,
                x: pick.x * strength.scale,
                y: pick.y * strength.scale,
                roll: pick.roll * strength.scale,
            };
        }
        frame.chat = F.chatAt(byMap(player(slot).chat, map), t, wrapChat);
        return frame;
    }

    // The wording is fixed (docs/report-page.md): one sentence a line, in this order.
    function describe(frame) {
        const lines = [`Map ${frame.map}, ${fixed(frame.t, 3)} s, slot ${frame.slot}.`];
        if (!frame.text) lines.push("Text: none.");
        else {
            const { chars, written, total } = frame.text;
            let colours = "";
            if (chars.length > 0)
                colours = `; first ${rgb(chars[0].rgb)}, last ${rgb(chars[chars.length - 1].rgb)}`;
            lines.push(`Text: ${JSON.stringify(written)} (${chars.length} of ${total} characters written${colours}).`);
        }
        const fade = frame.fade;
        if (!fade) lines.push("Tint: none.");
        else if (fade.mode === "modulate")
            lines.push(
                `Tint: the scene multiplied by ${rgb(fade.multiply)} (colour ${rgb(fade.rgb)}, alpha ${fade.alpha} of 255).`,
            );
        else lines.push(`Tint: ${rgb(fade.rgb)} laid over the scene at alpha ${fade.alpha} of 255.`);
        const s = frame.shake;
        if (!s) lines.push("Shake: none.");
        else
            lines.push(
                `Shake: f² ${fixed(s.envelope, 4)} of ${s.shake.amplitude} units at ${s.shake.frequency} Hz, ` +
                    `offset (${fixed(s.x, 2)}, ${fixed(s.y, 2)}) units, roll ${fixed(s.roll, 2)}°.`,
            );
        if (frame.chat.length === 0) lines.push("Chat: none.");
        else
            lines.push(
                `Chat (${frame.chat.length} line${frame.chat.length > 1 ? "s" : ""}): ` +
                    `${frame.chat.map((l) => JSON.stringify(l)).join(" / ")}.`,
            );
        if (frame.trails.length === 0) lines.push("Trails: none.");
        else lines.push(`Trails: ${frame.trails.map((tr) => `slot ${tr.slot} ${rgb(tr.color)}`).join(", ")}.`);
        return lines.join("\n");
    }

    // ---- Drawing the player's view ----

    let measureContext = null;
    // A chat line's rows on this screen: wrapped at W - 40 in the chat font.
    function wrapChat(text) {
        if (!measureContext) {
            measureContext = document.createElement("canvas").getContext("2d");
            measureContext.font = TEXT_FONT;
        }
        return F.wrapAtSpace(text, W - 40, (s) => measureContext.measureText(s).width);
    }

    // A stand-in scene: sky, a grass field, a road and some crates, in colours with every channel in them, so
    // that a tint that takes one away shows.
    function drawScene() {
        const c = document.createElement("canvas");
        c.width = W;
        c.height = H;
        const g = c.getContext("2d");
        const sky = g.createLinearGradient(0, 0, 0, H * 0.55);
        sky.addColorStop(0, "rgb(90,150,220)");
        sky.addColorStop(1, "rgb(200,225,240)");
        g.fillStyle = sky;
        g.fillRect(0, 0, W, H * 0.55);
        g.fillStyle = "rgb(150,160,170)";
        for (const [x, w, h] of [
            [20, 90, 120],
            [130, 60, 80],
            [470, 120, 150],
            [560, 70, 90],
        ])
            g.fillRect(x, H * 0.55 - h, w, h);
        g.fillStyle = "rgb(80,150,70)";
        g.fillRect(0, H * 0.55, W, H * 0.45);
        g.fillStyle = "rgb(120,110,100)";
        g.beginPath();
        g.moveTo(W * 0.45, H * 0.55);
        g.lineTo(W * 0.55, H * 0.55);
        g.lineTo(W * 0.8, H);
        g.lineTo(W * 0.2, H);
        g.fill();
        for (const [x, y, s] of [
            [150, 330, 60],
            [420, 320, 45],
            [480, 370, 80],
        ]) {
            g.fillStyle = "rgb(170,120,60)";
            g.fillRect(x, y, s, s);
            g.strokeStyle = "rgb(110,70,30)";
            g.lineWidth = 3;
            g.strokeRect(x, y, s, s);
        }
        return c;
    }

    function drawFrame(frame) {
        const g = $("player-view").getContext("2d");
        g.save();
        g.globalCompositeOperation = "source-over";
        g.fillStyle = "#000000";
        g.fillRect(0, 0, W, H);
        // One world unit a pixel; the scene is drawn a little larger so a shake shows no edge.
        g.translate(W / 2, H / 2);
        if (frame.shake) {
            g.translate(frame.shake.x, frame.shake.y);
            g.rotate((frame.shake.roll * Math.PI) / 180);
        }
        g.scale(1.08, 1.08);
        g.drawImage(scene, -W / 2, -H / 2);
        g.restore();
        if (frame.fade) {
            g.save();
            if (frame.fade.mode === "modulate") {
                g.globalCompositeOperation = "multiply";
                g.fillStyle = rgb(frame.fade.multiply);
            } else g.fillStyle = `rgba(${frame.fade.rgb.join(",")},${frame.fade.alpha / 255})`;
            g.fillRect(0, 0, W, H);
            g.restore();
        }
        if (frame.text) drawText(g, frame.text);
        drawChat(g, frame.chat);
    }

    // The announcement's block: x = -1 centres each line, 0 <= x places the left edge, other negative x aligns
    // right; likewise y for the block's top; then kept on screen.  Characters are added to what is under them.
    function drawText(g, text) {
        const msg = text.msg;
        g.save();
        g.font = TEXT_FONT;
        g.textBaseline = "top";
        g.globalCompositeOperation = "lighter";
        const lines = msg.text.split("\n");
        const widths = lines.map((l) => g.measureText(l).width);
        const widest = Math.max(0, ...widths);
        const blockHeight = lines.length * LINE_HEIGHT;
        let top;
        if (msg.y === -1) top = (H - blockHeight) / 2;
        else if (msg.y >= 0) top = msg.y * H;
        else top = (1 + msg.y) * H - blockHeight;
        top = Math.min(Math.max(top, 0), H - blockHeight);
        const lineLeft = (w) => {
            let left;
            if (msg.x === -1) left = (W - w) / 2;
            else if (msg.x >= 0) left = msg.x * W;
            else left = (1 + msg.x) * W - widest;
            return Math.min(Math.max(left, 0), W - w);
        };
        let x = 0;
        let line = -1;
        for (const ch of text.chars) {
            if (ch.line !== line) {
                line = ch.line;
                x = lineLeft(widths[line]);
            }
            g.fillStyle = rgb(ch.rgb);
            g.fillText(ch.ch, x, top + line * LINE_HEIGHT);
            x += g.measureText(ch.ch).width;
        }
        g.restore();
    }

    // The chat area: five rows at the lower left, 10 px in, the top row at H - 60 - 7 line heights.
    function drawChat(g, lines) {
        g.save();
        g.font = TEXT_FONT;
        g.textBaseline = "top";
        g.fillStyle = CHAT_COLOUR;
        const top = H - 60 - 7 * LINE_HEIGHT;
        lines.forEach((line, i) => g.fillText(line, 10, top + i * LINE_HEIGHT));
        g.restore();
    }

    function drawTrailLegend(frame) {
        const list = $("trail-legend");
        list.replaceChildren();
        if (frame.trails.length === 0) {
            const li = document.createElement("li");
            li.textContent = "none";
            list.append(li);
        }
        for (const tr of frame.trails) {
            const li = document.createElement("li");
            const swatch = document.createElement("span");
            swatch.className = "swatch";
            swatch.style.background = rgb(tr.color);
            li.append(swatch, `slot ${tr.slot}${tr.slot === frame.slot ? " (this player)" : ""} ${rgb(tr.color)}`);
            list.append(li);
        }
    }

    // ---- The timeline, with the same marks as the SVG picture ----

    const TL = { left: 110, plot: 900, right: 30, top: 20, lanePitch: 20, bar: 13, track: 28, trackGap: 6, rowGap: 18 };
    const timeline = { scale: 1, rows: new Map() };

    function el(name, attrs, parent) {
        const node = document.createElementNS(SVG, name);
        for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
        if (parent) parent.append(node);
        return node;
    }

    function eventTitle(e) {
        const how = { cut: ", ended by a forced event", dropped: ", dropped by the map change",
            unfinished: ", still running at the end" }[e.ending] || "";
        return `${e.name}${e.forced ? " (forced)" : ""}, map ${e.map}, ${fixed(e.start, 2)} s to ${fixed(e.end, 2)} s${how}`;
    }

    // Events that would touch go to lanes of their own, up to three.
    function lanesOf(events, scale) {
        const laneEnd = [];
        return events.map((e) => {
            const x = e.start * scale;
            const right = x + Math.max(9, (e.end - e.start) * scale);
            let lane = 0;
            while (lane < laneEnd.length && laneEnd[lane] > x - 1) lane += 1;
            if (lane === 3) lane = laneEnd.indexOf(Math.min(...laneEnd));
            laneEnd[lane] = right;
            return { e, lane, lanes: laneEnd.length };
        });
    }

    // A variable's height on its track: in proportion from 0, or by rank where two values would be within 3 px.
    function trackScale(variable) {
        const values = [...new Set(variable.points.map((p) => p.value))].sort((a, b) => a - b);
        const lo = Math.min(0, values[0] || 0);
        const hi = Math.max(values[values.length - 1] || 1, lo + 1);
        const room = TL.track - 6;
        const byRank = values.some((v, i) => i > 0 && ((v - values[i - 1]) / (hi - lo)) * room < 3);
        return {
            byRank,
            y: (top, v) => {
                let f = (v - lo) / (hi - lo);
                if (byRank) f = values.length < 2 ? 0 : values.indexOf(v) / (values.length - 1);
                return top + TL.track - 3 - Math.min(Math.max(f, 0), 1) * room;
            },
        };
    }

    function buildTimeline() {
        const span = Math.max(1, ...data.maps.map((m) => m.seconds));
        const scale = TL.plot / span;
        timeline.scale = scale;
        const svg = el("svg", { role: "img", "aria-label": "Events on each map over server time" });
        const defs = el("defs", {}, svg);
        const pattern = el("pattern", { id: "dropped", width: 6, height: 6, patternUnits: "userSpaceOnUse",
            patternTransform: "rotate(45)" }, defs);
        el("rect", { width: 3, height: 6, fill: "white", "fill-opacity": 0.6 }, pattern);
        const scales = (data.variables || []).map(trackScale);
        let y = TL.top;
        for (const m of data.maps) {
            const events = byMap(data.events, m.map).slice().sort((a, b) => a.start - b.start);
            const placed = lanesOf(events, scale);
            const lanes = Math.max(1, ...placed.map((p) => p.lanes));
            const bandTop = y + 7;
            const tracksTop = bandTop + lanes * TL.lanePitch + 2;
            const bottom = tracksTop + (data.variables || []).length * (TL.track + TL.trackGap);
            const label = el("text", { x: 10, y: bandTop + TL.bar - 2, "font-weight": "bold", "font-size": 12 }, svg);
            label.textContent = `map ${m.map}`;
            const area = el("rect", { class: "row-area", x: TL.left, y: bandTop, width: Math.max(1, m.seconds * scale),
                height: bottom - bandTop, fill: "#eeeeee" }, svg);
            area.addEventListener("click", (ev) => seekFromRow(ev, m.map, svg));
            for (const { e, lane } of placed) drawBar(svg, e, lane, bandTop, scale);
            (data.variables || []).forEach((v, i) =>
                drawTrack(svg, v, m, tracksTop + i * (TL.track + TL.trackGap), scale, scales[i]));
            const cursor = el("line", { class: "cursor", x1: TL.left, x2: TL.left, y1: y, y2: bottom,
                stroke: "#d62728", "stroke-width": 1.5, visibility: "hidden" }, svg);
            timeline.rows.set(m.map, { cursor });
            y = bottom + TL.rowGap;
        }
        drawAxis(svg, y, span, scale);
        drawTimelineLegend(svg, y + 40);
        const height = y + 110;
        const width = TL.left + TL.plot + TL.right;
        svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
        svg.setAttribute("width", width);
        svg.setAttribute("height", height);
        $("timeline").replaceChildren(svg);
    }

    function drawBar(svg, e, lane, bandTop, scale) {
        const x = TL.left + e.start * scale;
        const y = bandTop + lane * TL.lanePitch;
        const w = Math.max(9, (e.end - e.start) * scale);
        const bar = el("rect", { class: "event", x, y, width: w, height: TL.bar, fill: EVENT_COLOURS[e.number] || EVENT_COLOURS[0],
            "data-event": e.number, "data-map": e.map, "data-start": e.start, "data-ended": e.ending }, svg);
        el("title", {}, bar).textContent = eventTitle(e);
        bar.addEventListener("mouseenter", (ev) => showTooltip(ev, eventTitle(e)));
        bar.addEventListener("mousemove", (ev) => showTooltip(ev, eventTitle(e)));
        bar.addEventListener("mouseleave", hideTooltip);
        bar.addEventListener("click", () => {
            state.playing = false;
            setMoment(e.map, e.start, state.slot);
            $("view-section").scrollIntoView({ behavior: "smooth" });
        });
        if (e.ending === "dropped" || e.ending === "unfinished")
            el("rect", { class: "cut", x, y, width: w, height: TL.bar, fill: "url(#dropped)", "pointer-events": "none" }, svg);
        const num = el("text", { x: x + 2, y: y + TL.bar - 3, "font-size": 10, fill: "white", "pointer-events": "none" }, svg);
        num.textContent = String(e.number);
        if (e.ending === "cut") el("rect", { class: "forced-end", x: x + w, y, width: 2.5, height: TL.bar, fill: "black" }, svg);
        if (e.forced) el("path", { class: "forced", d: `M ${x} ${y - 5} l 8 0 l -4 5 z` }, svg);
    }

    function drawTrack(svg, v, m, top, scale, range) {
        const points = v.points.filter((p) => p.map === m.map).sort((a, b) => a.t - b.t);
        if (points.length === 0) return;
        const name = el("text", { x: 18, y: top + TL.track / 2 + 4, "font-size": 10 }, svg);
        name.textContent = v.name;
        if (range.byRank) el("text", { x: 18, y: top + TL.track / 2 + 15, "font-size": 8 }, svg).textContent = "levels by rank";
        const event = EVENT_NAMES.indexOf({ sv_gravity: "Low gravity", sv_maxspeed: "Slow movement" }[v.name]);
        let d = `M ${TL.left} ${range.y(top, points[0].value)}`;
        let lastLabel = -Infinity;
        points.forEach((p, i) => {
            const x = TL.left + p.t * scale;
            if (i > 0) d += ` H ${x} V ${range.y(top, p.value)}`;
            if (x - lastLabel < 40) return;
            const ly = range.y(top, p.value);
            const label = el("text", { x: x + 3, y: ly < top + TL.track / 2 ? ly + 11 : ly - 3, "font-size": 10, fill: "#333333" }, svg);
            label.textContent = String(p.value);
            lastLabel = x;
        });
        d += ` H ${TL.left + m.seconds * scale}`;
        el("path", { class: "track", "data-variable": v.name, d, stroke: EVENT_COLOURS[Math.max(event, 0)], "stroke-width": 2,
            fill: "none", "pointer-events": "none" }, svg);
    }

    function drawAxis(svg, y, span, scale) {
        el("line", { x1: TL.left, y1: y, x2: TL.left + TL.plot, y2: y, stroke: "black" }, svg);
        const step = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400].find((s) => span / s <= 12) || 28800;
        for (let t = 0; t <= span + 1e-9; t += step) {
            const x = TL.left + t * scale;
            el("line", { x1: x, y1: y, x2: x, y2: y + 5, stroke: "black" }, svg);
            const label = el("text", { x, y: y + 18, "text-anchor": "middle", "font-size": 12 }, svg);
            label.textContent = `${Math.floor(t / 60)}:${String(Math.round(t % 60)).padStart(2, "0")}`;
        }
        const caption = el("text", { x: TL.left + TL.plot, y: y + 32, "text-anchor": "end", "font-size": 12 }, svg);
        caption.textContent = "server time (min:s)";
    }

    function drawTimelineLegend(svg, top) {
        EVENT_NAMES.slice(1).forEach((name, i) => {
            const x = TL.left + i * 130;
            el("rect", { x, y: top, width: 12, height: 12, fill: EVENT_COLOURS[i + 1] }, svg);
            el("text", { x: x + 16, y: top + 11, "font-size": 12 }, svg).textContent = `${i + 1} ${name}`;
        });
        const y = top + 24;
        el("path", { d: `M ${TL.left} ${y + 2} l 8 0 l -4 5 z` }, svg);
        el("text", { x: TL.left + 14, y: y + 10, "font-size": 12 }, svg).textContent = "forced by a client command";
        el("rect", { x: TL.left + 200, y, width: 12, height: 12, fill: "#888888" }, svg);
        el("rect", { x: TL.left + 212, y, width: 2.5, height: 12, fill: "black" }, svg);
        el("text", { x: TL.left + 218, y: y + 10, "font-size": 12 }, svg).textContent = "ended by a forced event";
        el("rect", { x: TL.left + 380, y, width: 12, height: 12, fill: "#888888" }, svg);
        el("rect", { x: TL.left + 380, y, width: 12, height: 12, fill: "url(#dropped)" }, svg);
        el("text", { x: TL.left + 396, y: y + 10, "font-size": 12 }, svg).textContent =
            "cut short by a map change or the end of the run";
        el("text", { x: TL.left, y: y + 30, "font-size": 10, fill: "#555555" }, svg).textContent =
            "Bars are at least 9 px wide however short the event; each track's line is the variable's value over time. " +
            "The red line is the moment shown above.";
    }

    function seekFromRow(ev, map, svg) {
        const point = svg.createSVGPoint();
        point.x = ev.clientX;
        point.y = ev.clientY;
        const local = point.matrixTransform(svg.getScreenCTM().inverse());
        state.playing = false;
        setMoment(map, (local.x - TL.left) / timeline.scale, state.slot);
    }

    function showTooltip(ev, text) {
        const tip = $("tooltip");
        tip.textContent = text;
        tip.hidden = false;
        tip.style.left = `${ev.clientX + 12}px`;
        tip.style.top = `${ev.clientY + 12}px`;
    }

    function hideTooltip() {
        $("tooltip").hidden = true;
    }

    // ---- The moment shown, the controls and the address ----

    function setMoment(map, t, slot) {
        if (!data.maps.some((m) => m.map === map)) map = data.maps[0].map;
        if (!(data.slots || []).includes(slot)) slot = (data.slots || [0])[0];
        state.map = map;
        state.slot = slot;
        state.t = Math.min(Math.max(Number.isFinite(t) ? t : 0, 0), mapLength(map));
        render();
    }

    function parseFragment() {
        const params = new URLSearchParams(location.hash.replace(/^#/, ""));
        return {
            map: params.has("map") ? Number(params.get("map")) : state.map,
            t: params.has("t") ? Number(params.get("t")) : state.t,
            slot: params.has("slot") ? Number(params.get("slot")) : state.slot,
        };
    }

    let lastAddressUpdate = 0;
    function updateAddress(force) {
        const now = performance.now();
        if (!force && now - lastAddressUpdate < 250) return;
        lastAddressUpdate = now;
        const hash = `#map=${state.map}&t=${Number(state.t.toFixed(3))}&slot=${state.slot}`;
        if (location.hash !== hash) history.replaceState(null, "", hash);
    }

    function render() {
        const frame = frameAt(state.map, state.t, state.slot);
        drawFrame(frame);
        drawTrailLegend(frame);
        const description = $("frame-description");
        // While playing, a screen reader is not read every frame.
        description.setAttribute("aria-live", state.playing ? "off" : "polite");
        description.textContent = describe(frame);
        $("map-select").value = String(state.map);
        $("slot-select").value = String(state.slot);
        const slider = $("time-slider");
        slider.max = String(mapLength(state.map));
        slider.value = String(state.t);
        $("time-readout").textContent = `${clock(state.t)} (${fixed(state.t, 3)} s)`;
        const play = $("play");
        play.textContent = state.playing ? "Pause" : "Play";
        play.setAttribute("aria-pressed", String(state.playing));
        for (const [map, row] of timeline.rows) {
            row.cursor.setAttribute("visibility", map === state.map ? "visible" : "hidden");
            const x = TL.left + state.t * timeline.scale;
            row.cursor.setAttribute("x1", x);
            row.cursor.setAttribute("x2", x);
        }
        updateAddress(!state.playing);
    }

    // The moments to jump between: every event's start and end on this map.
    function jump(direction) {
        const times = [];
        for (const e of byMap(data.events, state.map)) times.push(e.start, e.end);
        times.sort((a, b) => a - b);
        const eps = 1e-6;
        const target = direction > 0 ? times.find((x) => x > state.t + eps) : times.reverse().find((x) => x < state.t - eps);
        if (target !== undefined) {
            state.playing = false;
            setMoment(state.map, target, state.slot);
        }
    }

    let lastTick = null;
    function tick(stamp) {
        if (!state.playing) {
            lastTick = null;
            return;
        }
        if (lastTick !== null) {
            state.t += ((stamp - lastTick) / 1000) * state.speed;
            if (state.t >= mapLength(state.map)) {
                state.t = mapLength(state.map);
                state.playing = false;
            }
        }
        lastTick = stamp;
        render();
        requestAnimationFrame(tick);
    }

    function togglePlay() {
        state.playing = !state.playing;
        if (state.playing && state.t >= mapLength(state.map)) state.t = 0;
        render();
        if (state.playing) requestAnimationFrame(tick);
    }

    function fillSelect(select, values, label) {
        select.replaceChildren(
            ...values.map((v) => {
                const option = document.createElement("option");
                option.value = String(v);
                option.textContent = label(v);
                return option;
            }),
        );
    }

    function start() {
        if (!data) {
            $("no-data").hidden = false;
            $("view-section").hidden = true;
            return;
        }
        document.title = data.title || document.title;
        $("title").textContent = data.title || "quorvex-sim report";
        $("summary").textContent = (data.summary || []).join("\n");
        scene = drawScene();
        fillSelect($("map-select"), data.maps.map((m) => m.map), (m) => `map ${m}`);
        fillSelect($("slot-select"), data.slots || [], (s) => `slot ${s}`);
        $("map-select").addEventListener("change", (ev) => setMoment(Number(ev.target.value), 0, state.slot));
        $("slot-select").addEventListener("change", (ev) => setMoment(state.map, state.t, Number(ev.target.value)));
        $("time-slider").addEventListener("input", (ev) => {
            state.playing = false;
            setMoment(state.map, Number(ev.target.value), state.slot);
        });
        $("speed-select").addEventListener("change", (ev) => {
            state.speed = Number(ev.target.value);
        });
        $("play").addEventListener("click", togglePlay);
        $("prev-event").addEventListener("click", () => jump(-1));
        $("next-event").addEventListener("click", () => jump(1));
        window.addEventListener("hashchange", () => {
            const m = parseFragment();
            state.playing = false;
            setMoment(m.map, m.t, m.slot);
        });
        buildTimeline();
        const m = parseFragment();
        setMoment(m.map, m.t, m.slot);
        document.body.dataset.ready = "true";
        performance.mark("report-ready");
    }

    start();
})();
