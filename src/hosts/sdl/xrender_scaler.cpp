// Scaling by the X server: the 320x200 picture goes to a pixmap and the RENDER extension scales it
// (nearest, in the server) into the window. Eleven times fewer bytes leave the program per frame
// than with client-side scaling, which suits servers without a GPU (Xvfb, remote X) where SDL's
// renderers would fall back on llvmpipe, at many times the CPU and memory.
#include "back_end.h"

#if defined(TARVELOX_HAVE_XRENDER)

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <vector>

#include "x11_window.h"
#include "vga.h"

namespace hw::sdl {

namespace {

constexpr int columns = layout::screen_width;
constexpr int lines = layout::screen_height;

class xrender_scaler final : public back_end {
public:
    ~xrender_scaler() override {
        if (display_ == nullptr) return;
        XRenderFreePicture(display_, target_);
        XRenderFreePicture(display_, source_);
        XFreeGC(display_, gc_);
        XFreePixmap(display_, pixmap_);
        image_->data = nullptr;  // the pixels are ours
        XDestroyImage(image_);
        XSync(display_, False);
    }

    // False, with nothing held, when the window is no X11 window on a 24-bit TrueColor visual or the
    // server lacks RENDER.
    bool open(SDL_Window* window) override {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return false;
        Display* display = wm.info.x11.display;
        int event_base = 0, error_base = 0;
        if (XRenderQueryExtension(display, &event_base, &error_base) == 0) return false;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, wm.info.x11.window, &attributes) == 0) return false;
        // The rows are 0x00RRGGBB words: only a 24-bit window with those masks takes them as they are.
        // (Xvfb's default visual is DirectColor, with an identity colour map.)
        const Visual* visual = attributes.visual;
        if (attributes.depth != 24 || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
            visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
            return false;
        }
        XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
        if (format == nullptr) return false;

        XImage* image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()),
                                     columns, lines, 32, columns * 4);
        if (image == nullptr || image->bits_per_pixel != 32) {
            if (image != nullptr) {
                image->data = nullptr;
                XDestroyImage(image);
            }
            return false;
        }
        window_ = window;
        display_ = display;
        x_window_ = wm.info.x11.window;
        image_ = image;
        pixmap_ = XCreatePixmap(display, x_window_, columns, lines, 24);
        gc_ = XCreateGC(display, pixmap_, 0, nullptr);
        source_ = XRenderCreatePicture(display, pixmap_, format, 0, nullptr);
        target_ = XRenderCreatePicture(display, x_window_, format, 0, nullptr);
        XRenderSetPictureFilter(display, source_, FilterNearest, nullptr, 0);
        return true;
    }

    bool resize(int& width, int& height) override {
        SDL_GetWindowSize(window_, &width, &height);
        x11_window_size(window_, width, height);
        return true;
    }

    void show(const frame& f, present_timing& timing) override {
        if (f.colours_changed) {
            for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = 0xff000000u | dac_rgb(f.dac, i);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int row = f.first_row; row < f.end_row; ++row) {
            const std::uint8_t* in = &f.screen[static_cast<std::size_t>(row) * columns];
            std::uint32_t* out = pixels_.data() + static_cast<std::ptrdiff_t>(row) * columns;
            for (int x = 0; x < columns; ++x) out[x] = colours_[in[x]];
        }
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        const view_rect& v = f.view;
        XPutImage(display_, pixmap_, gc_, image_, 0, f.first_row, 0, f.first_row, columns,
                  static_cast<unsigned>(f.end_row - f.first_row));
        if (v.w != scaled_w_ || v.h != scaled_h_) {
            // Destination to source: each window pixel samples the picture at its own place scaled down.
            XTransform scale{};
            scale.matrix[0][0] = XDoubleToFixed(static_cast<double>(columns) / v.w);
            scale.matrix[1][1] = XDoubleToFixed(static_cast<double>(lines) / v.h);
            scale.matrix[2][2] = XDoubleToFixed(1.0);
            XRenderSetPictureTransform(display_, source_, &scale);
            scaled_w_ = v.w;
            scaled_h_ = v.h;
        }
        if (f.whole) {
            const XRenderColor black{0, 0, 0, 0xffff};
            XRenderFillRectangle(display_, PictOpSrc, target_, &black, 0, 0, static_cast<unsigned>(f.width),
                                 static_cast<unsigned>(f.height));
        }
        const int top = first_line_of(f.first_row, v.h);
        const int bottom = first_line_of(f.end_row, v.h);
        XRenderComposite(display_, PictOpSrc, source_, None, target_, 0, top, 0, 0, v.x, v.y + top,
                         static_cast<unsigned>(v.w), static_cast<unsigned>(bottom - top));
        // Xlib has copied the rows already; waiting for the server keeps frames from piling up in it.
        XSync(display_, False);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return "xrender"; }

private:
    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Window x_window_ = 0;
    Pixmap pixmap_ = 0;
    GC gc_ = nullptr;
    Picture source_ = 0;
    Picture target_ = 0;
    XImage* image_ = nullptr;
    // The picture's rows, 0x00RRGGBB per pixel, 320 a row: what is sent to the pixmap.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(columns * lines);
    std::array<std::uint32_t, 256> colours_{};
    int scaled_w_ = 0, scaled_h_ = 0;
};

}  // namespace

std::unique_ptr<back_end> make_xrender_scaler() { return std::make_unique<xrender_scaler>(); }

}  // namespace hw::sdl

#else

namespace hw::sdl {

std::unique_ptr<back_end> make_xrender_scaler() { return nullptr; }

}  // namespace hw::sdl

#endif
