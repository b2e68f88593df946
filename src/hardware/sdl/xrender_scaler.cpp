/*
 * Keeps the 320x200 picture in a pixmap on the X server and has the RENDER extension scale it into
 * SDL's window. After open() succeeds, the caller writes converted rows into the buffer from
 * rows() and passes the changed band to show(), which uploads that band and composites it. All
 * server objects live in one state object, whose presence is what is_open() reports; rows(),
 * window_size() and show() use it unchecked and need an open scaler. Built without
 * TARVELOX_HAVE_XRENDER, the class is a set of stubs whose open() fails.
 */
#include "hardware/sdl/xrender_scaler.h"

#if defined(TARVELOX_HAVE_XRENDER)
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#endif

#include <vector>

#include "layout.h"

namespace hw::sdl {

namespace {
constexpr int columns = layout::screen_width;
constexpr int lines = layout::screen_height;
}  // namespace

#if defined(TARVELOX_HAVE_XRENDER)

struct xrender_scaler::state {
    // Display and window are borrowed from SDL and are not closed here; close() frees the server
    // objects made from them.
    Display* display = nullptr;
    Window window = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    Picture source = 0;
    Picture target = 0;
    XImage* image = nullptr;
    // `image` points straight into this storage, so the vector must not be resized while the image
    // exists.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(columns * lines);
    // The size the source's transform was last set for. Zero matches no visible picture, so the
    // first show() sets it.
    int scaled_w = 0, scaled_h = 0;
};

xrender_scaler::xrender_scaler() = default;
xrender_scaler::~xrender_scaler() { close(); }

bool xrender_scaler::is_open() const { return s_ != nullptr; }

// The start of the whole picture, not of a band: row r begins at r * columns.
std::uint32_t* xrender_scaler::rows() { return s_->pixels.data(); }

bool xrender_scaler::open(SDL_Window* window) {
    close();
    SDL_SysWMinfo wm;
    // SDL requires the caller's version in the structure before the query.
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
        visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        return false;
    }
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
    if (format == nullptr) return false;

    // Built in a local and moved into s_ only when complete, so a refusal on the way leaves the
    // scaler closed.
    auto s = std::make_unique<state>();
    s->display = display;
    s->window = wm.info.x11.window;
    // XCreateImage keeps the pointer and copies nothing: rows written later are seen by the next
    // upload. A line is 320 * 4 = 1280 bytes.
    s->image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(s->pixels.data()),
                            columns, lines, 32, columns * 4);
    // Depth 24 does not settle the storage size: a server may pack such pixels into three bytes,
    // which the 32-bit rows would not fit.
    if (s->image == nullptr || s->image->bits_per_pixel != 32) {
        if (s->image != nullptr) {
            s->image->data = nullptr;  // the pixels are ours
            XDestroyImage(s->image);
        }
        return false;
    }
    s->pixmap = XCreatePixmap(display, s->window, columns, lines, 24);
    s->gc = XCreateGC(display, s->pixmap, 0, nullptr);
    s->source = XRenderCreatePicture(display, s->pixmap, format, 0, nullptr);
    s->target = XRenderCreatePicture(display, s->window, format, 0, nullptr);
    XRenderSetPictureFilter(display, s->source, FilterNearest, nullptr, 0);
    s_ = std::move(s);
    return true;
}

// Must run while SDL's window and display still exist; presenter::close() calls it first for that
// reason.
void xrender_scaler::close() {
    if (!s_) return;
    Display* d = s_->display;
    XRenderFreePicture(d, s_->target);
    XRenderFreePicture(d, s_->source);
    XFreeGC(d, s_->gc);
    XFreePixmap(d, s_->pixmap);
    // XDestroyImage would otherwise free the pixels, which the vector frees itself.
    s_->image->data = nullptr;
    XDestroyImage(s_->image);
    // Waits until the server has dealt with the frees, before the caller goes on to destroy the
    // window.
    XSync(d, False);
    s_.reset();
}

// Leaves both arguments untouched if the query fails, so the caller should put usable values in
// them first.
void xrender_scaler::window_size(int& width, int& height) const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(s_->display, s_->window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
}

void xrender_scaler::show(int first, int end, bool whole, int width, int height, int x, int y, int w, int h) {
    Display* d = s_->display;
    // Only the band is sent; the pixmap still holds the other rows from earlier uploads.
    XPutImage(d, s_->pixmap, s_->gc, s_->image, 0, first, 0, first, columns, static_cast<unsigned>(end - first));
    if (w != s_->scaled_w || h != s_->scaled_h) {
        // Destination to source: each window pixel samples the picture at its own place scaled down.
        XTransform scale{};
        // Fixed point with 16 fraction bits: a picture 960 wide gives 320 / 960, stored as 21845.
        // The transform depends only on the picture's size, so it is sent again only when that
        // changes.
        scale.matrix[0][0] = XDoubleToFixed(static_cast<double>(columns) / w);
        scale.matrix[1][1] = XDoubleToFixed(static_cast<double>(lines) / h);
        scale.matrix[2][2] = XDoubleToFixed(1.0);
        XRenderSetPictureTransform(d, s_->source, &scale);
        s_->scaled_w = w;
        s_->scaled_h = h;
    }
    // Blackens the whole window, picture area included, so the caller must pass all rows along
    // with `whole`; present_if_changed() does.
    if (whole) {
        const XRenderColor black{0, 0, 0, 0xffff};
        XRenderFillRectangle(d, PictOpSrc, s_->target, &black, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    }
    // Rounds up as first_line_of() does in the presenter. At a height of 480, rows 1 and 2 (first
    // 1, end 3) give top 679 / 200 = 3 and bottom 1639 / 200 = 8.
    const int top = (first * h + lines - 1) / lines;
    const int bottom = (end * h + lines - 1) / lines;
    // The source offset is `top` and not `first`, because RENDER applies the transform to source
    // coordinates: they are given in scaled lines.
    XRenderComposite(d, PictOpSrc, s_->source, None, s_->target, 0, top, 0, 0, x, y + top, static_cast<unsigned>(w),
                     static_cast<unsigned>(bottom - top));
    // Xlib has copied the rows already; waiting for the server keeps frames from piling up in it.
    XSync(d, False);
}

#else

struct xrender_scaler::state {};
xrender_scaler::xrender_scaler() = default;
xrender_scaler::~xrender_scaler() = default;
bool xrender_scaler::is_open() const { return false; }
// Always refusing makes the presenter go on to its frame-buffer path. is_open() stays false as
// well, so the null from rows() is not reached from there.
bool xrender_scaler::open(SDL_Window*) { return false; }
void xrender_scaler::close() {}
void xrender_scaler::window_size(int&, int&) const {}
std::uint32_t* xrender_scaler::rows() { return nullptr; }
void xrender_scaler::show(int, int, bool, int, int, int, int, int, int) {}

#endif

}  // namespace hw::sdl
