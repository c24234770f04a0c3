// PNG in and out for the picture checks, on node's zlib alone: the game
// writes plain 8-bit RGBA (no palette, no interlace), and that is all this
// reads; it writes the same kind, unfiltered.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// {width, height, rgba: Uint8Array, top row first}; throws naming the file
// and what in it is not the kind the game writes.
function decodePng(bytes, name) {
  const fail = (what) => { throw new Error((name || 'PNG') + ': ' + what); };
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(SIGNATURE)) fail('not a PNG (no signature)');
  let width = 0, height = 0;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (body.length !== length) fail('chunk ' + type + ' cut short at byte ' + at);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || colour !== 6 || interlace !== 0)
        fail('bit depth ' + depth + ', colour type ' + colour + ', interlace ' + interlace +
          ' (only 8-bit RGBA without interlace is read)');
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!width || !height) fail('no IHDR chunk');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  if (raw.length < (stride + 1) * height) fail('image data holds ' + raw.length + ' bytes, ' +
    (stride + 1) * height + ' expected for ' + width + 'x' + height);
  const rgba = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1;
    const row = y * stride, up = row - stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= 4 ? rgba[row + x - 4] : 0;
      const b = y > 0 ? rgba[up + x] : 0;
      const c = x >= 4 && y > 0 ? rgba[up + x - 4] : 0;
      let v = raw[src + x];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) >> 1; break;
        case 4: v += paeth(a, b, c); break;
        default: fail('row ' + y + ' has filter ' + filter + ', which PNG does not define');
      }
      rgba[row + x] = v & 255;
    }
  }
  return { width, height, rgba };
}

function readPng(file) { return decodePng(fs.readFileSync(file), file); }

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function encodePng({ width, height, rgba }) {
  const stride = width * 4;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y)
    Buffer.from(rgba.buffer, rgba.byteOffset + y * stride, stride).copy(raw, y * (stride + 1) + 1);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  return Buffer.concat([SIGNATURE, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}

function writePng(file, image) { fs.writeFileSync(file, encodePng(image)); }

module.exports = { decodePng, readPng, encodePng, writePng };
