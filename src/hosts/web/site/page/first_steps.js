// What the page's first script began as the page was read (start.js, which index.html holds as a
// classic script and runs before any module): its exports, left in globalThis.tarvelox_start.
export const {
  address_answers, data_file_name, early_audio, first_loads, load_again, make_audio, music_compile, player_code,
  music_file_name, program_file_name, sound_missing, wasm_simd,
} = globalThis.tarvelox_start;
