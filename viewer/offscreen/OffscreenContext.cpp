#include <offscreen/OffscreenContext.h>

#include <GL/glew.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <malloc.h>

#include <stdexcept>
#include <string>

namespace kestrane::offscreen {

namespace {

void require(bool succeeded, const char* what) {
    if (!succeeded)
        throw std::runtime_error(std::string("no OpenGL: cannot ") + what);
}

EGLConfig chooseConfig(EGLDisplay display) {
    // clang-format off
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                             EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                             EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint count = 0;
    require(eglChooseConfig(display, wanted, &config, 1, &count) && count == 1,
            "find a framebuffer format");
    return config;
}

} // namespace

OffscreenContext::OffscreenContext(int width, int height) {
    display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    require(display_ && eglInitialize(display_, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_API),
            "initialise EGL");
    try {
        const EGLConfig config = chooseConfig(display_);
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, size);
        require(surface_, "create a framebuffer of that size");
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        require(context_, "create a context");
        makeCurrent();

        // GLEW loads every OpenGL entry point before it misses GLX.
        const GLenum loaded = glewInit();
        require(loaded == GLEW_OK || loaded == GLEW_ERROR_NO_GLX_DISPLAY, "load the entry points");
    } catch (...) {
        release();
        throw;
    }
}

OffscreenContext::~OffscreenContext() {
    release();
}

void OffscreenContext::makeCurrent() {
    require(eglBindAPI(EGL_OPENGL_API) && eglMakeCurrent(display_, surface_, surface_, context_),
            "make the context current");
}

// No eglTerminate: the display is shared by all contexts, and terminating it unloads the driver.
void OffscreenContext::release() {
    if (context_ && eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_)
        eglDestroyContext(display_, context_);
    if (surface_)
        eglDestroySurface(display_, surface_);
}

void keepHeapBetweenFrames() {
    constexpr int mebibyte = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, 512 * mebibyte);
    mallopt(M_MMAP_THRESHOLD, 32 * mebibyte);
}

} // namespace kestrane::offscreen
