#include "driver/data_file.h"

#include "driver/scenes.h"
#include "hardware/dos.h"
#include "hardware/hardware.h"
#include "layout.h"
#include "ways_out/ways_out.h"

namespace driver {

data_file_state data_file;

namespace {

// An open that fails after the first one succeeded means the file went away or changed under us,
// and reading from no file would show garbage as if it were art.
void open_data_file() {
    if (hw::dos_open_read(layout::data_file_name, &data_file.handle))
        ways_out::error_exit(ways_out::data_file_failure_message);
}

}  // namespace

// A file shorter than the layout would leave the end of a picture or a palette as whatever its
// destination held, shown as if it were art: its last byte must be there before the module is read.
// This is the run's first open, so a missing file fails here, on the black graphics screen.
void check_data_file() {
    open_data_file();
    hw::dos_seek(data_file.handle, layout::data_file_bytes - 1);
    std::uint8_t last = 0;
    const std::uint16_t read = hw::dos_read(data_file.handle, &last, 1);
    hw::dos_close(data_file.handle);
    if (read != 1) ways_out::error_exit(ways_out::data_file_failure_message);
}

void load_title_picture() {
    open_data_file();
    hw::dos_seek(data_file.handle, layout::title_picture_offset);
    hw::dos_read(data_file.handle, hw::screen_memory(), layout::picture_bytes);
    hw::dos_read(data_file.handle, display::display.target.data(), layout::palette_bytes);
    hw::dos_close(data_file.handle);
}

bool allocate_buffer(std::uint16_t paragraphs, std::uint8_t** block) {
    return hw::dos_allocate(paragraphs, block);
}

void load_pictures() {
    if (allocate_buffer(buffer_paragraphs, &display::display.font_sheet)) ways_out::error_exit(ways_out::memory_failure_message);
    if (allocate_buffer(buffer_paragraphs, &display::display.background)) ways_out::error_exit(ways_out::memory_failure_message);
    if (allocate_buffer(buffer_paragraphs, &display::display.text_layer)) ways_out::error_exit(ways_out::memory_failure_message);

    open_data_file();
    hw::dos_seek(data_file.handle, layout::background_picture_offset);
    hw::dos_read(data_file.handle, display::display.background, layout::picture_bytes);
    hw::dos_read(data_file.handle, display::display.background_palette.data(), layout::palette_bytes);
    hw::dos_close(data_file.handle);

    open_data_file();
    hw::dos_seek(data_file.handle, layout::font_sheet_offset);
    hw::dos_read(data_file.handle, display::display.font_sheet, layout::picture_bytes);
    hw::dos_close(data_file.handle);
}

}  // namespace driver
