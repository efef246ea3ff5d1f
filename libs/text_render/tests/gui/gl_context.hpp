/*
 * Opens a hidden window with an OpenGL context, makes it current and leaves an offscreen RGBA8
 * framebuffer bound, so what a test paints and reads back goes to pixels of a known size and
 * format. The object must exist before the first GL call and outlive whatever still makes them.
 */
#pragma once
// A hidden SDL window with an OpenGL context and an offscreen framebuffer for
// the painter's tests (run under Xvfb with Mesa).

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace text_test {

class GlContext {
public:
    // A core context of `major`.`minor`, or a compatibility context when `core` is false.
    GlContext(int width, int height, int major = 3, int minor = 3, bool core = true) : size_{width, height} {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        // SDL uses these attributes when it creates the window and context, so they must be set
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        window_ = SDL_CreateWindow("text_render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) throw std::runtime_error(SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) throw std::runtime_error(SDL_GetError());
        SDL_GL_MakeCurrent(window_, context_);
        // OpenGL leaves the pixels of a hidden window undefined, so reading them back would be
        // unreliable; the renderbuffer holds what was drawn.
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    }
    ~GlContext() {
        // The GL objects go while their context is still there, then the context, its window and
        // SDL itself.
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    std::array<std::uint32_t, 2> size() const {
        return {static_cast<std::uint32_t>(size_[0]), static_cast<std::uint32_t>(size_[1])};
    }

private:
    std::array<int, 2> size_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, colour_ = 0;
};

}  // namespace text_test
