// The GPU's way: an accelerated SDL renderer scales a 320x200 streaming texture, nearest; scaling
// is free on a real GPU. Only the changed rows are uploaded, then the whole window is drawn again.
#include <algorithm>
#include <string>

#include "back_end.h"
#include "x11_window.h"
#include "vga.h"

namespace hw::sdl {

namespace {

constexpr int columns = layout::screen_width;
constexpr int rows = layout::screen_height;

class gpu_renderer final : public back_end {
public:
    ~gpu_renderer() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    }

    bool open(SDL_Window* window) override {
        window_ = window;
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) return false;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, columns, rows);
        }
        if (texture_ == nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            return false;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        name_ = std::string("gpu (") + info.name + ")";
        return true;
    }

    bool resize(int& width, int& height) override {
        int output_width = 0, output_height = 0;
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        width = output_width;
        height = output_height;
        x11_window_size(window_, width, height);
        width = std::min(width, output_width);
        height = std::min(height, output_height);
        // GL's origin is the drawable's lower left corner, SDL's the upper left of its own idea of
        // the size: the window's real area is the output's lower left part.
        viewport_ = SDL_Rect{0, output_height - height, width, height};
        return true;
    }

    void show(const frame& f, present_timing& timing) override {
        if (f.colours_changed) {
            for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = 0xff000000u | dac_rgb(f.dac, i);
        }
        const auto start = std::chrono::steady_clock::now();
        SDL_Rect area{0, f.first_row, columns, f.end_row - f.first_row};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &area, &pixels, &pitch) == 0) {
            for (int row = f.first_row; row < f.end_row; ++row) {
                const std::uint8_t* in = &f.screen[static_cast<std::size_t>(row) * columns];
                auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                             static_cast<std::ptrdiff_t>(row - f.first_row) * pitch);
                for (int x = 0; x < columns; ++x) out[x] = colours_[in[x]];
            }
            SDL_UnlockTexture(texture_);
        }
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        const SDL_Rect target{f.view.x, f.view.y, f.view.w, f.view.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetViewport(renderer_, &viewport_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return name_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Rect viewport_{0, 0, 0, 0};
    SDL_Texture* texture_ = nullptr;
    std::array<std::uint32_t, 256> colours_{};  // ARGB8888
    std::string name_;
};

}  // namespace

std::unique_ptr<back_end> make_gpu_renderer() { return std::make_unique<gpu_renderer>(); }

}  // namespace hw::sdl
