// What the canvas shows, judged against the data file's own pictures: the title through its palette,
// a held page (background and lifted text only) and the secret part's typed rows.
import { layout } from "./layout.mjs";

// A DAC value of 6 bits widened to 8, as the page does.
export const expand = (v) => ((v << 2) | (v >> 4)) & 255;

export function intro_screens(data) {
  // The data file's layout: pictures of one screen of palette indexes, palettes of 256 6-bit RGB triples.
  const region = (offset, bytes) => data.subarray(offset, offset + bytes);
  const title_picture = region(layout.title_picture_offset, layout.picture_bytes);
  const title_palette = region(layout.title_palette_offset, layout.palette_bytes);
  const background_picture = region(layout.background_picture_offset, layout.picture_bytes);
  const background_palette = region(layout.background_palette_offset, layout.palette_bytes);

  // The picture as the canvas shows it when the DAC holds `palette`.
  function through_palette(picture, palette) {
    const rgba = new Uint8Array(4 * layout.screen_bytes);
    for (let i = 0; i < layout.screen_bytes; ++i) {
      const c = 3 * picture[i];
      rgba.set([expand(palette[c]), expand(palette[c + 1]), expand(palette[c + 2]), 255], 4 * i);
    }
    return rgba;
  }

  function pixel_is(rgba, i, palette, index) {
    const c = 3 * index;
    return rgba[4 * i] === expand(palette[c]) && rgba[4 * i + 1] === expand(palette[c + 1]) &&
      rgba[4 * i + 2] === expand(palette[c + 2]);
  }

  return {
    title_picture,
    title_palette,
    title: through_palette(title_picture, title_palette),

    // A held page: every pixel shows its background colour, or that colour lifted by 16 into the
    // highlight block where the page's text covers it. Counts the text pixels; -1 when a pixel is neither.
    page_text_pixels(rgba) {
      let text = 0;
      for (let i = 0; i < layout.screen_bytes; ++i) {
        if (pixel_is(rgba, i, background_palette, background_picture[i])) continue;
        if (!pixel_is(rgba, i, background_palette, (background_picture[i] + 16) & 255)) return -1;
        ++text;
      }
      return text;
    },

    // Pixels of the top rows that are neither background nor lifted background: the secret part
    // types there, over the picture's own heading, where no page has text.
    typed_pixels(rgba) {
      let n = 0;
      for (let i = 0; i < layout.screen_width * 10; ++i) {
        if (!pixel_is(rgba, i, background_palette, background_picture[i]) &&
            !pixel_is(rgba, i, background_palette, (background_picture[i] + 16) & 255)) ++n;
      }
      return n;
    },
  };
}

export function same(a, b) {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}
