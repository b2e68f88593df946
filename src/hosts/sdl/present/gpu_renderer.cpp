// The GPU's way: an OpenGL context on the window draws the 320x200 picture from a texture with a
// fragment shader: nearest, sharp (the blend by coverage in one linear fetch) or the CRT look. Where
// the width is a whole factor and only rows blend (960x720), the window's lines are made on the CPU
// at the picture's width, an edge's two rows blended as the frame buffer back end blends them, and
// drawn by nearest: one fetch a window pixel, and the very pixels of the other back ends. Only the
// changed rows, or the lines they reach, are uploaded; then the whole view is drawn again, which
// costs a real GPU nothing.
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "sdl/present/back_end.h"
#include "gpu_shaders.h"
#include "sdl/present/x11_window.h"
#include "vga.h"

namespace hosts::sdl {

namespace {

using namespace picture;

// The GL entry points used, looked up through SDL: the program links no GL library.
struct gl_functions {
    decltype(&glGetString) GetString;
    decltype(&glGetIntegerv) GetIntegerv;
    decltype(&glGetError) GetError;
    decltype(&glViewport) Viewport;
    decltype(&glClearColor) ClearColor;
    decltype(&glClear) Clear;
    decltype(&glGenTextures) GenTextures;
    decltype(&glDeleteTextures) DeleteTextures;
    decltype(&glBindTexture) BindTexture;
    decltype(&glTexParameteri) TexParameteri;
    decltype(&glTexImage2D) TexImage2D;
    decltype(&glTexSubImage2D) TexSubImage2D;
    decltype(&glPixelStorei) PixelStorei;
    decltype(&glDrawArrays) DrawArrays;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;

    bool load() {
        bool all = true;
        auto get = [&all](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(SDL_GL_GetProcAddress(name));
            all = all && f != nullptr;
        };
        get(GetString, "glGetString");
        get(GetIntegerv, "glGetIntegerv");
        get(GetError, "glGetError");
        get(Viewport, "glViewport");
        get(ClearColor, "glClearColor");
        get(Clear, "glClear");
        get(GenTextures, "glGenTextures");
        get(DeleteTextures, "glDeleteTextures");
        get(BindTexture, "glBindTexture");
        get(TexParameteri, "glTexParameteri");
        get(TexImage2D, "glTexImage2D");
        get(TexSubImage2D, "glTexSubImage2D");
        get(PixelStorei, "glPixelStorei");
        get(DrawArrays, "glDrawArrays");
        get(CreateShader, "glCreateShader");
        get(ShaderSource, "glShaderSource");
        get(CompileShader, "glCompileShader");
        get(GetShaderiv, "glGetShaderiv");
        get(DeleteShader, "glDeleteShader");
        get(CreateProgram, "glCreateProgram");
        get(AttachShader, "glAttachShader");
        get(BindAttribLocation, "glBindAttribLocation");
        get(LinkProgram, "glLinkProgram");
        get(GetProgramiv, "glGetProgramiv");
        get(DeleteProgram, "glDeleteProgram");
        get(UseProgram, "glUseProgram");
        get(GetUniformLocation, "glGetUniformLocation");
        get(Uniform1i, "glUniform1i");
        get(Uniform2f, "glUniform2f");
        get(VertexAttribPointer, "glVertexAttribPointer");
        get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        return all;
    }
};

// One of the fragment shaders with the shared vertex shader, and where its uniforms are.
struct shader_program {
    GLuint id = 0;
    GLint source = -1, view = -1;
};

class gpu_renderer final : public back_end {
public:
    ~gpu_renderer() override {
        if (context_ == nullptr) return;
        SDL_GL_MakeCurrent(window_, context_);
        for (const shader_program& p : programs_) {
            if (p.id != 0) gl_.DeleteProgram(p.id);
        }
        if (texture_ != 0) gl_.DeleteTextures(1, &texture_);
        if (lines_texture_ != 0) gl_.DeleteTextures(1, &lines_texture_);
        SDL_GL_DeleteContext(context_);
    }

    // The window must have been made for OpenGL (SDL_WINDOW_OPENGL). False, holding nothing, when
    // it gets no GL 2 context that compiles these shaders.
    bool open(SDL_Window* window) override {
        window_ = window;
        context_ = SDL_GL_CreateContext(window);
        if (context_ == nullptr) return false;
        if (!gl_.load() || !make_programs() || !make_texture()) {
            release();
            return false;
        }
        // The frame pacer keeps time: a swap must not wait for the display's refresh.
        SDL_GL_SetSwapInterval(0);
        const auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
        name_ = std::string("gpu (") + (renderer != nullptr ? renderer : "OpenGL") + ")";
        return true;
    }

    bool resize(int& width, int& height) override {
        int output_width = 0, output_height = 0;
        SDL_GL_GetDrawableSize(window_, &output_width, &output_height);
        width = output_width;
        height = output_height;
        x11_window_size(window_, width, height);
        width = std::min(width, output_width);
        height = std::min(height, output_height);
        output_width_ = output_width;
        output_height_ = output_height;
        // GL's origin is the drawable's lower left corner: the window's real area is the output's
        // lower left part when the two sizes differ for a moment after a resize.
        height_ = height;
        return true;
    }

    void show(const frame& f, present_timing& timing) override {
        const placement& p = f.place;
        // Where only rows blend (the width a whole factor), the window's lines at the picture's width.
        const bool by_lines = f.look == picture_look::plain && p.linear && p.view.w == columns * p.across &&
                              p.view.h <= max_texture_size_;
        const auto start = std::chrono::steady_clock::now();
        convert_rows(f, colours_, pixels_.data());
        if (by_lines) make_lines(f);
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        if (by_lines) {
            upload_lines(f);
        } else {
            upload_rows(f);
        }
        // The bars, where the picture leaves any: a software rasterizer would clear the whole
        // window for nothing when the picture fills it.
        if (p.view.x != 0 || p.view.y != 0 || p.view.w != output_width_ || p.view.h != output_height_) {
            gl_.Viewport(0, 0, output_width_, output_height_);
            gl_.ClearColor(0, 0, 0, 1);
            gl_.Clear(GL_COLOR_BUFFER_BIT);
        }
        const shader_program& program = f.look == picture_look::crt ? programs_[crt]
                                        : p.linear && !by_lines     ? programs_[sharp]
                                                                    : programs_[nearest];
        if (!by_lines) {
            const GLint filter = &program == &programs_[sharp] ? GL_LINEAR : GL_NEAREST;
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        gl_.UseProgram(program.id);
        gl_.Uniform2f(program.source, static_cast<GLfloat>(columns), static_cast<GLfloat>(rows));
        gl_.Uniform2f(program.view, static_cast<GLfloat>(p.view.w), static_cast<GLfloat>(p.view.h));
        gl_.Viewport(p.view.x, height_ - p.view.y - p.view.h, p.view.w, p.view.h);
        gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(std::size(corners_) / 2));
        SDL_GL_SwapWindow(window_);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return name_; }
    bool draws_crt() const override { return true; }

private:
    enum { nearest, sharp, crt, program_count };

    // The window lines the frame's changed rows reach, made from the converted rows into lines_: a
    // line on an edge of two rows is the two blended by the placement's taps, as our own scaler and
    // RENDER blend them. A new view or look comes with the whole picture (every row changed), so
    // every line is made then, and the rows' texture, left as it was meanwhile, is uploaded whole
    // when it is drawn again.
    void make_lines(const frame& f) {
        const int height = f.place.view.h;
        if (height != static_cast<int>(line_taps_.size())) {
            line_taps_ = taps(rows, height, true);
            lines_.assign(static_cast<std::size_t>(height) * columns, 0);
        }
        line_runs_.clear();
        for (const row_span& s : f.spans) {
            const tap_span reach = showing(line_taps_, s.first, s.end);
            if (reach.end <= reach.first) continue;
            // A blended line is reached by the runs on both sides of it: made and uploaded once.
            if (!line_runs_.empty() && reach.first <= line_runs_.back().end) {
                line_runs_.back().end = std::max(line_runs_.back().end, reach.end);
            } else {
                line_runs_.push_back(reach);
            }
        }
        for (const tap_span& run : line_runs_) {
            for (int line = run.first; line < run.end; ++line) {
                const tap t = line_taps_[static_cast<std::size_t>(line)];
                std::uint32_t* out = &lines_[static_cast<std::size_t>(line) * columns];
                const std::uint32_t* row = &pixels_[static_cast<std::size_t>(t.from) * columns];
                if (t.weight == 0) {
                    std::memcpy(out, row, columns * sizeof *out);
                } else {
                    blend_line(out, row, row + columns, columns, t.weight);
                }
            }
        }
    }

    // The lines made into the texture as tall as the view, which is drawn by nearest.
    void upload_lines(const frame& f) {
        gl_.BindTexture(GL_TEXTURE_2D, lines_texture_);
        if (f.place.view.h != lines_texture_height_) {
            lines_texture_height_ = f.place.view.h;
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, columns, lines_texture_height_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                           lines_.data());
            return;
        }
        for (const tap_span& run : line_runs_) {
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, run.first, columns, run.end - run.first, GL_BGRA, GL_UNSIGNED_BYTE,
                              &lines_[static_cast<std::size_t>(run.first) * columns]);
        }
    }

    // The changed rows into the picture's texture.
    void upload_rows(const frame& f) {
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        for (const row_span& s : f.spans) {
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, s.first, columns, s.end - s.first, GL_BGRA, GL_UNSIGNED_BYTE,
                              &pixels_[static_cast<std::size_t>(s.first) * columns]);
        }
    }

    bool make_programs() {
        const GLuint vertex = compile(GL_VERTEX_SHADER, shaders::vertex);
        if (vertex == 0) return false;
        const char* fragments[program_count] = {shaders::nearest, shaders::sharp, shaders::crt};
        bool all = true;
        for (int i = 0; i < program_count && all; ++i) {
            const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragments[i]);
            all = fragment != 0 && link(vertex, fragment, programs_[i]);
            if (fragment != 0) gl_.DeleteShader(fragment);
        }
        gl_.DeleteShader(vertex);
        if (!all) return false;
        // The view as two triangles, the same for every program: Mesa's software GL finds a
        // rectangle in a list of two (not in a strip) and draws it by its quicker linear path.
        gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners_);
        gl_.EnableVertexAttribArray(0);
        return true;
    }

    GLuint compile(GLenum kind, const char* text) {
        const GLuint shader = gl_.CreateShader(kind);
        gl_.ShaderSource(shader, 1, &text, nullptr);
        gl_.CompileShader(shader);
        GLint done = GL_FALSE;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &done);
        if (done == GL_TRUE) return shader;
        gl_.DeleteShader(shader);
        return 0;
    }

    bool link(GLuint vertex, GLuint fragment, shader_program& out) {
        out.id = gl_.CreateProgram();
        gl_.AttachShader(out.id, vertex);
        gl_.AttachShader(out.id, fragment);
        gl_.BindAttribLocation(out.id, 0, "corner");
        gl_.LinkProgram(out.id);
        GLint done = GL_FALSE;
        gl_.GetProgramiv(out.id, GL_LINK_STATUS, &done);
        if (done != GL_TRUE) return false;
        gl_.UseProgram(out.id);
        gl_.Uniform1i(gl_.GetUniformLocation(out.id, "picture"), 0);
        out.source = gl_.GetUniformLocation(out.id, "source");
        out.view = gl_.GetUniformLocation(out.id, "view");
        return true;
    }

    // The picture's texture, 320x200, and the lines' one, always sampled by nearest, given its size
    // at its first frame.
    bool make_texture() {
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
        gl_.GenTextures(1, &lines_texture_);
        gl_.BindTexture(GL_TEXTURE_2D, lines_texture_);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.GenTextures(1, &texture_);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, columns, rows, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
        return gl_.GetError() == GL_NO_ERROR;
    }

    void release() {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    gl_functions gl_{};
    shader_program programs_[program_count];
    GLuint texture_ = 0, lines_texture_ = 0;
    GLint max_texture_size_ = 0;
    int output_width_ = 0, output_height_ = 0, height_ = 0;
    static constexpr GLfloat corners_[12] = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
    // The picture's rows as uploaded: 0xAARRGGBB, which GL reads as BGRA bytes.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(columns * rows);
    hw::colour_table colours_{};
    // The window's lines by nearest where only rows blend: their taps, the lines as uploaded, this
    // frame's runs of them, and how tall their texture was made.
    std::vector<tap> line_taps_;
    std::vector<std::uint32_t> lines_;
    std::vector<tap_span> line_runs_;
    int lines_texture_height_ = 0;
    std::string name_;
};

}  // namespace

std::unique_ptr<back_end> make_gpu_renderer() { return std::make_unique<gpu_renderer>(); }

}  // namespace hosts::sdl
