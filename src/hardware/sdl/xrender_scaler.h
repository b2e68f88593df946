// Scaling by the X server: the 320x200 picture goes to a pixmap and the RENDER extension scales it
// (nearest, in the server) into the window. Eleven times fewer bytes leave the program per frame
// than with client-side scaling, which suits servers without a GPU (Xvfb, remote X) where SDL's
// renderers would fall back on llvmpipe.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace hw::sdl {

class xrender_scaler {
public:
    xrender_scaler();
    ~xrender_scaler();
    xrender_scaler(const xrender_scaler&) = delete;
    xrender_scaler& operator=(const xrender_scaler&) = delete;

    // False, with nothing held, when the window is no X11 window on a 24-bit TrueColor visual or the
    // server lacks RENDER.
    bool open(SDL_Window* window);
    void close();
    bool is_open() const;

    // The window's size as the X server has it. SDL's own idea can differ: without a window manager
    // a full-screen request changes SDL's size but not the window's.
    void window_size(int& width, int& height) const;
    // The picture's rows, 0x00RRGGBB per pixel, 320 a row: what `show` sends.
    std::uint32_t* rows();
    // Sends rows [first, end) and scales them into the `width` x `height` window with the picture in
    // the letterbox rectangle; `whole` also blackens the bars. Returns when the server has done it.
    void show(int first, int end, bool whole, int width, int height, int x, int y, int w, int h);

private:
    struct state;
    std::unique_ptr<state> s_;
};

}  // namespace hw::sdl
