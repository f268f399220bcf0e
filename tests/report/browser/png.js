// png.js: reads the 8-bit RGB or RGBA, non-interlaced PNG files a browser's screenshots are, into RGBA pixels.
"use strict";
const zlib = require("node:zlib");

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Returns {width, height, rgba: Uint8Array, at(x, y) -> [r, g, b, a]}.
function decodePng(buffer) {
    if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG file");
    let offset = 8;
    let header = null;
    const idat = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString("latin1", offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR")
            header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
        else if (type === "IDAT") idat.push(body);
        offset += 12 + length;
    }
    if (!header || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace !== 0)
        throw new Error(`unsupported PNG: ${JSON.stringify(header)}`);
    const channels = header.colour === 6 ? 4 : 3;
    const stride = header.width * channels;
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const rows = Buffer.alloc(stride * header.height);
    for (let y = 0; y < header.height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = rows.subarray(y * stride, (y + 1) * stride);
        const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? row[i - channels] : 0;
            const upLeft = i >= channels ? above[i - channels] : 0;
            const predictor = [0, left, above[i], (left + above[i]) >> 1, paeth(left, above[i], upLeft)][filter];
            if (predictor === undefined) throw new Error(`PNG filter ${filter} on row ${y}`);
            row[i] = (src[i] + predictor) & 0xff;
        }
    }
    const rgba = new Uint8Array(header.width * header.height * 4);
    for (let p = 0; p < header.width * header.height; p++)
        for (let c = 0; c < 4; c++) rgba[p * 4 + c] = c < channels ? rows[p * channels + c] : 255;
    return {
        width: header.width,
        height: header.height,
        rgba,
        at: (x, y) => Array.from(rgba.subarray((y * header.width + x) * 4, (y * header.width + x) * 4 + 4)),
    };
}

module.exports = { decodePng };
