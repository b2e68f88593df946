// The picture saved: 320x200, 256 indexed colours, the DAC's 6-bit values widened as shown, the
// same picture as the real program's F12 writes. The browser's own PNG encoder (a canvas's toBlob)
// writes true colour only, so the file's chunks are written here, their data deflated by the
// browser (CompressionStream). A browser without CompressionStream saves what its encoder makes of
// the frame on #screen: the same pixels, in true colour.
import { intro, status } from "./state.js";

const screen_canvas = document.getElementById("screen");
export const save_button = document.getElementById("save");

const crc_table = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function png_chunk(type, data) {
  const chunk = new Uint8Array(12 + data.length);
  const view_of = new DataView(chunk.buffer);
  view_of.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
  chunk.set(data, 8);
  let crc = 0xffffffff;
  for (let i = 4; i < 8 + data.length; ++i) crc = crc_table[(crc ^ chunk[i]) & 255] ^ (crc >>> 8);
  view_of.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
  return chunk;
}

async function indexed_png(indexes, dac) {
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, 320);
  new DataView(header.buffer).setUint32(4, 200);
  header.set([8, 3, 0, 0, 0], 8);  // 8 bits, a palette, deflate, no filter method, no interlace
  const palette = dac.map((v) => (((v & 63) << 2) | ((v & 63) >> 4)));
  const rows = new Uint8Array(200 * 321);
  for (let y = 0; y < 200; ++y) rows.set(indexes.subarray(320 * y, 320 * y + 320), 321 * y + 1);
  const packed = new Uint8Array(await new Response(new Blob([rows]).stream().pipeThrough(new CompressionStream("deflate"))).arrayBuffer());
  const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
  return new Blob([signature, png_chunk("IHDR", header), png_chunk("PLTE", palette), png_chunk("IDAT", packed),
    png_chunk("IEND", new Uint8Array(0))], { type: "image/png" });
}

export async function save_picture() {
  if (intro === null || status.screen !== "graphics") return;
  let blob;
  if (typeof CompressionStream === "function") {
    const at = intro._web_shown_picture();
    const shown = intro.HEAPU8.slice(at, at + 64000 + 768);
    blob = await indexed_png(shown.subarray(0, 64000), shown.subarray(64000));
  } else {
    blob = await new Promise((resolve) => screen_canvas.toBlob(resolve, "image/png"));
  }
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = `tarvelox-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
save_button.addEventListener("click", () => {
  save_picture();
});

