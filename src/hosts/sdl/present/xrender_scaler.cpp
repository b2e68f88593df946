// Scaling by the X server: the 320x200 picture goes to a pixmap and the RENDER extension scales it
// in the server into the window: nearest for the exact and integer scales. For the sharp one the
// program blends rows by coverage itself, 320 pixels wide, and the server widens them.
//   A server on this machine (MIT-SHM) reads the rows from memory shared with the program, as the
//   pixmaps themselves where it makes pixmaps of shared memory, so their bytes cost next to nothing.
//   Where the width is a whole factor, the program converts the 200 rows, as for nearest, and
//   blends the window lines on an edge of two rows (one a window line, at its place in a picture as
//   tall as the view); the server draws the other lines from the rows by nearest and the edges'
//   lines from those, each request clipped to its kind of line, so that every window pixel is drawn
//   once, as with nearest scaling.
//   A server elsewhere gets the bytes through the socket: where the width is a whole factor, it
//   draws the picture by nearest neighbour and then each window line on an edge of two rows (one an
//   edge) from a second 320x200 pixmap of blended rows, twice the bytes of nearest and one small
//   request a blended line.
//   Where the width is no whole factor the program blends every line and the server widens them by
//   nearest to the next whole factor and then its bilinear filter down (RENDER has no filter by
//   coverage; shrinking, the bilinear one also blends an edge over one window pixel at most).
// Eleven times fewer bytes leave the program per frame than with client-side scaling, which suits
// servers without a GPU on another machine, where SDL's renderers would fall back on llvmpipe, at
// many times the CPU and memory.
#include "sdl/present/back_end.h"

#if defined(TARVELOX_HAVE_XRENDER)

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#if defined(TARVELOX_HAVE_XSHM)
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "sdl/present/x11_window.h"
#include "vga.h"

namespace hosts::sdl {

namespace {

using namespace picture;

// An image of 0x00RRGGBB words, `columns` a line, that is put into a pixmap: from memory shared with
// the server where it is on this machine, else through the socket.
class line_image {
public:
    line_image() = default;
    line_image(const line_image&) = delete;
    line_image& operator=(const line_image&) = delete;
    ~line_image() { drop(); }

    // `lines` lines for `visual`; shared when `share` and the server takes the memory.
    bool make(Display* display, Visual* visual, int lines, bool share) {
        drop();
        display_ = display;
#if defined(TARVELOX_HAVE_XSHM)
        if (share && make_shared(visual, lines)) return true;
#else
        (void)share;
#endif
        own_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines), 0);
        image_ = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(own_.data()), columns,
                              static_cast<unsigned>(lines), 32, columns * 4);
        if (image_ == nullptr || image_->bits_per_pixel != 32) {
            drop();
            return false;
        }
        pixels_ = own_.data();
        return true;
    }

    void reset() { drop(); }
    bool shared() const { return shared_; }
    std::uint32_t* pixels() const { return pixels_; }

    // A pixmap of the shared lines themselves, where the server makes such pixmaps: it reads what the
    // program writes, and nothing need be put. 0 where it cannot; the image owns the pixmap.
    Pixmap shared_pixmap(Drawable drawable) {
#if defined(TARVELOX_HAVE_XSHM)
        if (!shared_ || pixmap_ != 0) return pixmap_;
        int major = 0, minor = 0;
        Bool pixmaps = False;
        if (XShmQueryVersion(display_, &major, &minor, &pixmaps) == False || pixmaps == False ||
            XShmPixmapFormat(display_) != ZPixmap) {
            return 0;
        }
        pixmap_ = XShmCreatePixmap(display_, drawable, image_->data, &segment_, columns,
                                   static_cast<unsigned>(image_->height), 24);
        return pixmap_;
#else
        (void)drawable;
        return 0;
#endif
    }

    // Lines [first, first + count) into the same lines of `pixmap`; nothing for the image's own
    // shared pixmap, which has them already.
    void put(Pixmap pixmap, GC gc, int first, int count) const {
        if (count <= 0 || (pixmap == pixmap_ && pixmap_ != 0)) return;
#if defined(TARVELOX_HAVE_XSHM)
        if (shared_) {
            XShmPutImage(display_, pixmap, gc, image_, 0, first, 0, first, columns, static_cast<unsigned>(count), False);
            return;
        }
#endif
        XPutImage(display_, pixmap, gc, image_, 0, first, 0, first, columns, static_cast<unsigned>(count));
    }

private:
#if defined(TARVELOX_HAVE_XSHM)
    static bool& attach_failed() {
        static bool failed = false;
        return failed;
    }
    static int note_failure(Display*, XErrorEvent*) {
        attach_failed() = true;
        return 0;
    }

    // A server elsewhere has the extension too but cannot attach our memory: it says so with an
    // error, which is caught here rather than ending the program.
    bool make_shared(Visual* visual, int lines) {
        if (XShmQueryExtension(display_) == False) return false;
        image_ = XShmCreateImage(display_, visual, 24, ZPixmap, nullptr, &segment_, columns, static_cast<unsigned>(lines));
        if (image_ == nullptr) return false;
        if (image_->bits_per_pixel != 32 || image_->bytes_per_line != columns * 4) {
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(lines);
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        void* memory = shmat(segment_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(segment_.shmid, IPC_RMID, nullptr);
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        segment_.shmaddr = image_->data = static_cast<char*>(memory);
        // Writable by the server: it makes pixmaps only of memory it may write, though it never draws
        // into these.
        segment_.readOnly = False;
        XSync(display_, False);
        attach_failed() = false;
        XErrorHandler previous = XSetErrorHandler(note_failure);
        const bool attached = XShmAttach(display_, &segment_) != False && (XSync(display_, False), !attach_failed());
        XSetErrorHandler(previous);
        // Gone as soon as both sides let go of it, however the program ends.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(segment_.shmaddr);
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        std::memset(memory, 0, bytes);
        pixels_ = reinterpret_cast<std::uint32_t*>(memory);
        shared_ = true;
        return true;
    }
#endif

    void drop() {
        if (pixmap_ != 0) XFreePixmap(display_, pixmap_);
        pixmap_ = 0;
#if defined(TARVELOX_HAVE_XSHM)
        if (shared_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
            shmdt(segment_.shmaddr);
        }
#endif
        if (image_ != nullptr) {
            image_->data = nullptr;  // the pixels are ours
            XDestroyImage(image_);
        }
        image_ = nullptr;
        pixels_ = nullptr;
        shared_ = false;
        own_.clear();
    }

    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    bool shared_ = false;
    Pixmap pixmap_ = 0;
    std::vector<std::uint32_t> own_;
#if defined(TARVELOX_HAVE_XSHM)
    XShmSegmentInfo segment_{};
#endif
};

class xrender_scaler final : public back_end {
public:
    ~xrender_scaler() override {
        if (display_ == nullptr) return;
        drop_sharp();
        XRenderFreePicture(display_, target_);
        XRenderFreePicture(display_, source_);
        XFreeGC(display_, gc_);
        if (!picture_owns_pixmap_) XFreePixmap(display_, pixmap_);
        picture_.reset();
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

        auto picture = std::make_unique<line_image>();
        if (!picture->make(display, attributes.visual, rows, true)) return false;
        window_ = window;
        display_ = display;
        format_ = format;
        visual_ = attributes.visual;
        x_window_ = wm.info.x11.window;
        picture_ = std::move(picture);
        shared_ = picture_->shared();
        pixmap_ = picture_->shared_pixmap(x_window_);
        picture_owns_pixmap_ = pixmap_ != 0;
        if (!picture_owns_pixmap_) pixmap_ = XCreatePixmap(display, x_window_, columns, rows, 24);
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
        const placement& p = f.place;
        const view_rect& v = p.view;
        if (v.w != placed_.view.w || v.h != placed_.view.h || p.across != placed_.across || p.linear != placed_.linear) {
            place(p);
        }
        const auto start = std::chrono::steady_clock::now();
        if (drawn_ == every_line) {
            // Every window line, 320 pixels wide: a row through the colours, or two blended. The
            // picture's own pixmap is not drawn from, so its rows are left alone.
            convert_colours(f, colours_);
            converted_of_ = {-1, -1};
            std::uint32_t* tall = tall_.pixels();
            for (const row_span& s : f.spans) {
                const tap_span span = showing(lines_, s.first, s.end);
                for (int line = span.first; line < span.end; ++line) {
                    const tap t = lines_[static_cast<std::size_t>(line)];
                    std::uint32_t* out = tall + static_cast<std::ptrdiff_t>(line) * columns;
                    if (t.weight == 0) {
                        stream_line(out, converted(f, t.from), columns);
                    } else {
                        stream_blended_line(out, converted(f, t.from), converted(f, t.from + 1), columns, t.weight);
                    }
                }
            }
            stream_fence();
        } else {
            convert_rows(f, colours_, picture_->pixels());
            if (drawn_ != rows_only) {
                // Each window line on an edge of two rows: the two blended, at the line's own place
                // in shared memory, else one line an edge for the socket.
                const std::uint32_t* pixels = picture_->pixels();
                std::uint32_t* tall = tall_.pixels();
                for (const row_span& s : f.spans) {
                    const tap_span span = showing(lines_, s.first, s.end);
                    for (int line = span.first; line < span.end; ++line) {
                        const tap t = lines_[static_cast<std::size_t>(line)];
                        if (t.weight == 0) continue;
                        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(t.from) * columns;
                        const int at = drawn_ == edges_on_lines ? line : t.from;
                        blend_line(tall + static_cast<std::ptrdiff_t>(at) * columns, row, row + columns, columns, t.weight);
                    }
                }
            }
        }
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        if (f.whole) {
            const XRenderColor black{0, 0, 0, 0xffff};
            XRenderFillRectangle(display_, PictOpSrc, target_, &black, 0, 0, static_cast<unsigned>(f.width),
                                 static_cast<unsigned>(f.height));
        }
        for (const row_span& s : f.spans) put_span(p, s);
        // Waiting for the server keeps frames from piling up in it, and shared rows are not written
        // again before it has read them.
        XSync(display_, False);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return "xrender"; }

private:
    // Rows [s.first, s.end) into the server's pixmaps and the window lines that show them.
    void put_span(const placement& p, const row_span& s) {
        const view_rect& v = p.view;
        const tap_span span = showing(lines_, s.first, s.end);
        const auto count = static_cast<unsigned>(span.end - span.first);
        if (drawn_ != every_line) {
            picture_->put(pixmap_, gc_, s.first, s.end - s.first);
            // The server's rounding may put a line's sample one line off the taps: a line more on
            // either side.
            const int top = std::max(0, span.first - 1), bottom = std::min(v.h, span.end + 1);
            XRenderComposite(display_, PictOpSrc, source_, None, drawn_ == edges_on_lines ? rows_target_ : target_, 0, top,
                             0, 0, v.x, v.y + top, static_cast<unsigned>(v.w), static_cast<unsigned>(bottom - top));
            if (drawn_ == edges_on_lines) {
                // The edges' lines beside the rows' own, in one request: the window pictures these
                // draw into are clipped to the one kind of line and the other, so that no window
                // pixel is drawn twice.
                tall_.put(tall_pixmap_, gc_, top, bottom - top);
                XRenderComposite(display_, PictOpSrc, tall_picture_, None, edges_target_, 0, top, 0, 0, v.x, v.y + top,
                                 static_cast<unsigned>(v.w), static_cast<unsigned>(bottom - top));
            } else if (drawn_ == edges_apart) {
                // The edges' blended rows, then each over its window line.
                const int first_edge = std::max(0, s.first - 1), end_edge = std::min(rows - 1, s.end);
                tall_.put(tall_pixmap_, gc_, first_edge, end_edge - first_edge);
                for (int line = top; line < bottom; ++line) {
                    const tap t = lines_[static_cast<std::size_t>(line)];
                    if (t.weight == 0) continue;
                    XRenderComposite(display_, PictOpSrc, tall_picture_, None, target_, 0, t.from, 0, 0, v.x, v.y + line,
                                     static_cast<unsigned>(v.w), 1);
                }
            }
            return;
        }
        tall_.put(tall_pixmap_, gc_, span.first, static_cast<int>(count));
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

    // Row `row` through the colours, kept for the next line too: a row's lines and a blended line's
    // two rows share it.
    const std::uint32_t* converted(const frame& f, int row) {
        for (std::size_t slot = 0; slot < converted_.size(); ++slot) {
            if (converted_of_[slot] == row) return converted_[slot].data();
        }
        // Lines go down the picture: the row further up is done with.
        const std::size_t slot = converted_of_[0] < converted_of_[1] ? 0 : 1;
        converted_of_[slot] = row;
        convert_row(f, colours_, row, converted_[slot].data());
        return converted_[slot].data();
    }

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
        // Where the width is a whole factor the rows are drawn by nearest neighbour and the edges'
        // lines over them; elsewhere every line is blended and widened.
        const bool whole_width = p.view.w == columns * p.across;
        drawn_ = !p.linear ? rows_only : !whole_width ? every_line : shared_ ? edges_on_lines : edges_apart;
        if (drawn_ != every_line) {
            XTransform scale = scale_by(static_cast<double>(columns) / p.view.w, static_cast<double>(rows) / p.view.h);
            XRenderSetPictureTransform(display_, source_, &scale);
            if (drawn_ == rows_only) return;
        }
        // The blended lines: one an edge for the socket, else one a window line. Everything of it
        // is drawn anew, as the presenter sends a whole frame after a new placement.
        const int height = drawn_ == edges_apart ? rows : p.view.h;
        // Memory the server shares may run short (its limits are the system's): then the socket.
        if (!tall_.make(display_, visual_, height, shared_)) tall_.make(display_, visual_, height, false);
        tall_pixmap_ = tall_.shared_pixmap(x_window_);
        tall_owns_pixmap_ = tall_pixmap_ != 0;
        if (!tall_owns_pixmap_) tall_pixmap_ = XCreatePixmap(display_, x_window_, columns, static_cast<unsigned>(height), 24);
        tall_picture_ = XRenderCreatePicture(display_, tall_pixmap_, format_, 0, nullptr);
        XRenderSetPictureFilter(display_, tall_picture_, FilterNearest, nullptr, 0);
        XTransform widen = scale_by(1.0 / p.across, 1.0);
        XRenderSetPictureTransform(display_, tall_picture_, &widen);
        if (drawn_ == edges_on_lines) {
            // The window clipped to the lines on an edge of two rows, and to the others: a rectangle
            // for each run of lines of a kind.
            std::vector<XRectangle> kinds[2];
            for (int line = 0; line < p.view.h; ++line) {
                std::vector<XRectangle>& runs = kinds[lines_[static_cast<std::size_t>(line)].weight != 0 ? 1 : 0];
                if (!runs.empty() && runs.back().y + runs.back().height == p.view.y + line) {
                    ++runs.back().height;
                } else {
                    runs.push_back({static_cast<short>(p.view.x), static_cast<short>(p.view.y + line),
                                    static_cast<unsigned short>(p.view.w), 1});
                }
            }
            rows_target_ = XRenderCreatePicture(display_, x_window_, format_, 0, nullptr);
            XRenderSetPictureClipRectangles(display_, rows_target_, 0, 0, kinds[0].data(), static_cast<int>(kinds[0].size()));
            edges_target_ = XRenderCreatePicture(display_, x_window_, format_, 0, nullptr);
            XRenderSetPictureClipRectangles(display_, edges_target_, 0, 0, kinds[1].data(), static_cast<int>(kinds[1].size()));
        }
        // The lines widened straight into the window where the width is a whole factor.
        if (whole_width) return;
        const int w = columns * p.across;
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
        if (edges_target_ != 0) XRenderFreePicture(display_, edges_target_);
        if (rows_target_ != 0) XRenderFreePicture(display_, rows_target_);
        if (tall_picture_ != 0) XRenderFreePicture(display_, tall_picture_);
        if (tall_pixmap_ != 0 && !tall_owns_pixmap_) XFreePixmap(display_, tall_pixmap_);
        tall_.reset();
        enlarged_ = tall_picture_ = edges_target_ = rows_target_ = 0;
        enlarged_pixmap_ = tall_pixmap_ = 0;
    }

    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Window x_window_ = 0;
    Pixmap pixmap_ = 0;
    GC gc_ = nullptr;
    Picture source_ = 0;
    Picture target_ = 0;
    // The picture's rows, 0x00RRGGBB per pixel, 320 a row: what is put into the pixmap.
    std::unique_ptr<line_image> picture_;
    // The server shares the program's memory (MIT-SHM), and the pixmap is the picture's own there.
    bool shared_ = false;
    bool picture_owns_pixmap_ = false;
    hw::colour_table colours_{};
    XRenderPictFormat* format_ = nullptr;
    Visual* visual_ = nullptr;
    // The placement drawn and its line taps; for the sharp scale the blended lines (320 wide, as
    // tall as the view) and, where the width is no whole factor, their whole-factor widening.
    placement placed_{};
    std::vector<tap> lines_;
    line_image tall_;
    // How the placement is drawn: by nearest neighbour alone; the rows so and the edges' lines over
    // them, from shared memory where each has its window line's place, or through the socket one
    // an edge; or every line blended and widened.
    enum drawing { rows_only, edges_on_lines, edges_apart, every_line };
    drawing drawn_ = rows_only;
    // Two rows through the colours, for the lines drawn from them; which rows in converted_of_.
    std::array<std::array<std::uint32_t, columns>, 2> converted_{};
    std::array<int, 2> converted_of_{-1, -1};
    Pixmap tall_pixmap_ = 0;
    bool tall_owns_pixmap_ = false;  // the shared lines' own pixmap, freed with them
    Picture tall_picture_ = 0;
    Picture edges_target_ = 0;  // the window, clipped to the edges' lines
    Picture rows_target_ = 0;   // and to the other lines
    Pixmap enlarged_pixmap_ = 0;
    Picture enlarged_ = 0;
};

}  // namespace

std::unique_ptr<back_end> make_xrender_scaler() { return std::make_unique<xrender_scaler>(); }

}  // namespace hosts::sdl

#else

namespace hosts::sdl {

std::unique_ptr<back_end> make_xrender_scaler() { return nullptr; }

}  // namespace hosts::sdl

#endif
