// The GPU's way: an OpenGL context on the window draws the 320x200 picture from a texture with a
// fragment shader: nearest, sharp (the blend by coverage: one linear fetch, or where only rows blend
// two nearest ones) or the CRT look. Only the changed rows are uploaded;
// then the whole window is drawn again, which costs a real GPU nothing.
#include <SDL_opengl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "back_end.h"
#include "gpu_shaders.h"
#include "x11_window.h"
#include "vga.h"

namespace hw::sdl {

namespace {

// The GL entry points used, looked up through SDL: the program links no GL library.
struct gl_functions {
    decltype(&glGetString) GetString;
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
        const auto start = std::chrono::steady_clock::now();
        convert_rows(f, colours_, pixels_.data());
        timing.convert_us += micros_since(start);

        const auto shown = std::chrono::steady_clock::now();
        for (const row_span& s : f.spans) {
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, s.first, columns, s.end - s.first, GL_BGRA, GL_UNSIGNED_BYTE,
                              &pixels_[static_cast<std::size_t>(s.first) * columns]);
        }
        const placement& p = f.place;
        // The bars, where the picture leaves any: a software rasterizer would clear the whole
        // window for nothing when the picture fills it.
        if (p.view.x != 0 || p.view.y != 0 || p.view.w != output_width_ || p.view.h != output_height_) {
            gl_.Viewport(0, 0, output_width_, output_height_);
            gl_.ClearColor(0, 0, 0, 1);
            gl_.Clear(GL_COLOR_BUFFER_BIT);
        }
        // Where only rows blend (the width a whole factor), a program that fetches two rows by
        // nearest neighbour: a software rasterizer does that quicker than one linear fetch.
        const shader_program& program = f.look == picture_look::crt                 ? programs_[crt]
                                        : p.linear && p.view.w == columns * p.across ? programs_[sharp_rows]
                                        : p.linear                                  ? programs_[sharp]
                                                                                    : programs_[nearest];
        const GLint filter = &program == &programs_[sharp] ? GL_LINEAR : GL_NEAREST;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl_.UseProgram(program.id);
        gl_.Uniform2f(program.source, static_cast<GLfloat>(columns), static_cast<GLfloat>(rows));
        gl_.Uniform2f(program.view, static_cast<GLfloat>(p.view.w), static_cast<GLfloat>(p.view.h));
        gl_.Viewport(p.view.x, height_ - p.view.y - p.view.h, p.view.w, p.view.h);
        gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window_);
        timing.show_us += micros_since(shown);
    }

    std::string name() const override { return name_; }
    bool draws_crt() const override { return true; }

private:
    enum { nearest, sharp, sharp_rows, crt, program_count };

    bool make_programs() {
        const GLuint vertex = compile(GL_VERTEX_SHADER, shaders::vertex);
        if (vertex == 0) return false;
        const char* fragments[program_count] = {shaders::nearest, shaders::sharp, shaders::sharp_rows, shaders::crt};
        bool all = true;
        for (int i = 0; i < program_count && all; ++i) {
            const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragments[i]);
            all = fragment != 0 && link(vertex, fragment, programs_[i]);
            if (fragment != 0) gl_.DeleteShader(fragment);
        }
        gl_.DeleteShader(vertex);
        if (!all) return false;
        // The four corners of the view, as a triangle strip; the same for every program.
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

    bool make_texture() {
        gl_.GenTextures(1, &texture_);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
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
    GLuint texture_ = 0;
    int output_width_ = 0, output_height_ = 0, height_ = 0;
    static constexpr GLfloat corners_[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // The picture's rows as uploaded: 0xAARRGGBB, which GL reads as BGRA bytes.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(columns * rows);
    colour_table colours_{};
    std::string name_;
};

}  // namespace

std::unique_ptr<back_end> make_gpu_renderer() { return std::make_unique<gpu_renderer>(); }

}  // namespace hw::sdl
