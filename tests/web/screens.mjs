// What the canvas shows, judged against the data file's own pictures: the title through its palette,
// a held page (background and lifted text only) and the secret part's typed rows.
const expand = (v) => ((v << 2) | (v >> 4)) & 255;

export function intro_screens(data) {
  // The data file's layout: pictures of 320x200 palette indexes, palettes of 256 6-bit RGB triples.
  const title_picture = data.subarray(36266, 36266 + 64000);
  const title_palette = data.subarray(100266, 100266 + 768);
  const background_picture = data.subarray(101034, 101034 + 64000);
  const background_palette = data.subarray(165034, 165034 + 768);

  // The picture as the canvas shows it when the DAC holds `palette`.
  function through_palette(picture, palette) {
    const rgba = new Uint8Array(4 * 64000);
    for (let i = 0; i < 64000; ++i) {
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
    title: through_palette(title_picture, title_palette),

    // A held page: every pixel shows its background colour, or that colour lifted by 16 into the
    // highlight block where the page's text covers it. Counts the text pixels; -1 when a pixel is neither.
    page_text_pixels(rgba) {
      let text = 0;
      for (let i = 0; i < 64000; ++i) {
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
      for (let i = 0; i < 320 * 10; ++i) {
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
