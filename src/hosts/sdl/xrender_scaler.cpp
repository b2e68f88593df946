// Scaling by the X server: the 320x200 picture goes to a pixmap and the RENDER extension scales it
// in the server into the window: nearest for the exact and integer scales. For the sharp one the
// program blends rows by coverage itself, 320 pixels wide, and the server widens them. Where the
// width is a whole factor, the server draws the picture by nearest neighbour and then each window
// line on an edge of two rows (one an edge) from a second 320x200 pixmap of blended rows: twice the
// bytes of nearest, one small request a blended line. Else the program blends every line, as many as
// the window has, and the server widens them by nearest to the next whole factor and then its
// bilinear filter down (RENDER has no filter by coverage; shrinking, the bilinear one also blends an
// edge over one window pixel at most). Eleven times fewer bytes leave the program per frame
// than with client-side scaling, which suits servers without a GPU (Xvfb, remote X) where SDL's
// renderers would fall back on llvmpipe, at many times the CPU and memory.
#include "back_end.h"

#if defined(TARVELOX_HAVE_XRENDER)

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <vector>

#include "x11_window.h"
#include "vga.h"

namespace hw::sdl {

namespace {

class xrender_scaler final : public back_end {
public:
    ~xrender_scaler() override {
        if (display_ == nullptr) return;
        drop_sharp();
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
                                     columns, rows, 32, columns * 4);
        if (image == nullptr || image->bits_per_pixel != 32) {
            if (image != nullptr) {
                image->data = nullptr;
                XDestroyImage(image);
            }
            return false;
        }
        window_ = window;
        display_ = display;
        format_ = format;
        visual_ = attributes.visual;
        x_window_ = wm.info.x11.window;
        image_ = image;
        pixmap_ = XCreatePixmap(display, x_window_, columns, rows, 24);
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
        const auto start = std::chrono::steady_clock::now();
        convert_rows(f, colours_, pixels_.data());
        timing.convert_us += micros_since(start);

        const placement& p = f.place;
        const view_rect& v = p.view;
        if (v.w != placed_.view.w || v.h != placed_.view.h || p.across != placed_.across || p.linear != placed_.linear) {
            place(p);
        }
        const tap_span span = showing(lines_, f.first_row, f.end_row);
        if (p.linear) {
            // Blended rows: each window line on an edge, or every line where the width is no whole
            // factor; 320 pixels wide.
            const auto blending = std::chrono::steady_clock::now();
            for (int line = span.first; line < span.end; ++line) {
                const tap t = lines_[static_cast<std::size_t>(line)];
                if (edges_only_ && t.weight == 0) continue;
                const std::uint32_t* row = pixels_.data() + static_cast<std::ptrdiff_t>(t.from) * columns;
                std::uint32_t* out = tall_.data() + static_cast<std::ptrdiff_t>(edges_only_ ? t.from : line) * columns;
                if (t.weight == 0) {
                    std::copy_n(row, columns, out);
                } else {
                    blend_line(out, row, row + columns, columns, t.weight);
                }
            }
            timing.convert_us += micros_since(blending);
        }

        const auto shown = std::chrono::steady_clock::now();
        if (f.whole) {
            const XRenderColor black{0, 0, 0, 0xffff};
            XRenderFillRectangle(display_, PictOpSrc, target_, &black, 0, 0, static_cast<unsigned>(f.width),
                                 static_cast<unsigned>(f.height));
        }
        const auto count = static_cast<unsigned>(span.end - span.first);
        if (!p.linear || edges_only_) {
            XPutImage(display_, pixmap_, gc_, image_, 0, f.first_row, 0, f.first_row, columns,
                      static_cast<unsigned>(f.end_row - f.first_row));
            // The server's rounding may put a line's sample one line off the taps: a line more on
            // either side.
            const int top = std::max(0, span.first - 1), bottom = std::min(v.h, span.end + 1);
            XRenderComposite(display_, PictOpSrc, source_, None, target_, 0, top, 0, 0, v.x, v.y + top,
                             static_cast<unsigned>(v.w), static_cast<unsigned>(bottom - top));
            if (edges_only_) {
                // The edges' blended rows, then each over its window line.
                const int first_edge = std::max(0, f.first_row - 1), end_edge = std::min(rows - 1, f.end_row);
                if (first_edge < end_edge) {
                    XPutImage(display_, tall_pixmap_, gc_, tall_image_, 0, first_edge, 0, first_edge, columns,
                              static_cast<unsigned>(end_edge - first_edge));
                }
                for (int line = top; line < bottom; ++line) {
                    const tap t = lines_[static_cast<std::size_t>(line)];
                    if (t.weight == 0) continue;
                    XRenderComposite(display_, PictOpSrc, tall_picture_, None, target_, 0, t.from, 0, 0, v.x, v.y + line,
                                     static_cast<unsigned>(v.w), 1);
                }
            }
        } else {
            XPutImage(display_, tall_pixmap_, gc_, tall_image_, 0, span.first, 0, span.first, columns, count);
            if (enlarged_ == 0) {
                XRenderComposite(display_, PictOpSrc, tall_picture_, None, target_, 0, span.first, 0, 0, v.x,
                                 v.y + span.first, static_cast<unsigned>(v.w), count);
            } else {
                XRenderComposite(display_, PictOpSrc, tall_picture_, None, enlarged_, 0, span.first, 0, 0, 0, span.first,
                                 static_cast<unsigned>(columns * p.across), count);
                XRenderComposite(display_, PictOpSrc, enlarged_, None, target_, 0, span.first, 0, 0, v.x,
                                 v.y + span.first, static_cast<unsigned>(v.w), count);
            }
        }
        // Xlib has copied the rows already; waiting for the server keeps frames from piling up in it.
        XSync(display_, False);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return "xrender"; }

private:
    // Destination to source: each window pixel samples the picture at its own place scaled down.
    static XTransform scale_by(double across, double down) {
        XTransform scale{};
        scale.matrix[0][0] = XDoubleToFixed(across);
        scale.matrix[1][1] = XDoubleToFixed(down);
        scale.matrix[2][2] = XDoubleToFixed(1.0);
        return scale;
    }

    void place(const placement& p) {
        placed_ = p;
        lines_ = taps(rows, p.view.h, p.linear);
        drop_sharp();
        edges_only_ = p.linear && p.view.w == columns * p.across;
        if (!p.linear || edges_only_) {
            XTransform scale = scale_by(static_cast<double>(columns) / p.view.w, static_cast<double>(rows) / p.view.h);
            XRenderSetPictureTransform(display_, source_, &scale);
            if (!p.linear) return;
        }
        // The blended rows: one an edge, or one a window line. Everything of it is drawn anew, as the
        // presenter sends a whole frame after a new placement.
        const int height = edges_only_ ? rows : p.view.h;
        tall_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(height), 0);
        tall_image_ = XCreateImage(display_, visual_, 24, ZPixmap, 0, reinterpret_cast<char*>(tall_.data()), columns,
                                   static_cast<unsigned>(height), 32, columns * 4);
        tall_pixmap_ = XCreatePixmap(display_, x_window_, columns, static_cast<unsigned>(height), 24);
        tall_picture_ = XRenderCreatePicture(display_, tall_pixmap_, format_, 0, nullptr);
        XRenderSetPictureFilter(display_, tall_picture_, FilterNearest, nullptr, 0);
        if (edges_only_) {
            XTransform widen = scale_by(1.0 / p.across, 1.0);
            XRenderSetPictureTransform(display_, tall_picture_, &widen);
            return;
        }
        const int w = columns * p.across;
        XTransform widen = scale_by(1.0 / p.across, 1.0);
        XRenderSetPictureTransform(display_, tall_picture_, &widen);
        enlarged_pixmap_ = XCreatePixmap(display_, x_window_, static_cast<unsigned>(w), static_cast<unsigned>(p.view.h), 24);
        // Padded: the columns at the picture's edges blend with themselves, not with nothing.
        XRenderPictureAttributes padded{};
        padded.repeat = RepeatPad;
        enlarged_ = XRenderCreatePicture(display_, enlarged_pixmap_, format_, CPRepeat, &padded);
        XRenderSetPictureFilter(display_, enlarged_, FilterBilinear, nullptr, 0);
        XTransform reduce = scale_by(static_cast<double>(w) / p.view.w, 1.0);
        XRenderSetPictureTransform(display_, enlarged_, &reduce);
    }

    void drop_sharp() {
        if (enlarged_ != 0) XRenderFreePicture(display_, enlarged_);
        if (enlarged_pixmap_ != 0) XFreePixmap(display_, enlarged_pixmap_);
        if (tall_picture_ != 0) XRenderFreePicture(display_, tall_picture_);
        if (tall_pixmap_ != 0) XFreePixmap(display_, tall_pixmap_);
        if (tall_image_ != nullptr) {
            tall_image_->data = nullptr;  // the pixels are ours
            XDestroyImage(tall_image_);
        }
        enlarged_ = tall_picture_ = 0;
        enlarged_pixmap_ = tall_pixmap_ = 0;
        tall_image_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Window x_window_ = 0;
    Pixmap pixmap_ = 0;
    GC gc_ = nullptr;
    Picture source_ = 0;
    Picture target_ = 0;
    XImage* image_ = nullptr;
    // The picture's rows, 0x00RRGGBB per pixel, 320 a row: what is sent to the pixmap.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(columns * rows);
    colour_table colours_{};
    XRenderPictFormat* format_ = nullptr;
    Visual* visual_ = nullptr;
    // The placement drawn and its line taps; for the sharp scale the blended lines (320 wide, as
    // tall as the view) and, where the width is no whole factor, their whole-factor widening.
    placement placed_{};
    std::vector<tap> lines_;
    std::vector<std::uint32_t> tall_;
    bool edges_only_ = false;
    XImage* tall_image_ = nullptr;
    Pixmap tall_pixmap_ = 0;
    Picture tall_picture_ = 0;
    Pixmap enlarged_pixmap_ = 0;
    Picture enlarged_ = 0;
};

}  // namespace

std::unique_ptr<back_end> make_xrender_scaler() { return std::make_unique<xrender_scaler>(); }

}  // namespace hw::sdl

#else

namespace hw::sdl {

std::unique_ptr<back_end> make_xrender_scaler() { return nullptr; }

}  // namespace hw::sdl

#endif
