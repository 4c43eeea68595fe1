#pragma once

namespace kestrane::offscreen {

/// An OpenGL compatibility context with a framebuffer of its own, needing no display.
///
/// Current on the constructing thread, with GLEW loaded, from construction on.
class OffscreenContext {
public:
    /// Throws std::runtime_error where there is no OpenGL to be had.
    OffscreenContext(int width, int height);
    ~OffscreenContext();

    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent();

private:
    void release();

    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

/// Stops glibc from handing back, after every frame, the heap that a software rasteriser frees.
///
/// That can triple a frame's time. It affects the whole process, so it is for programs to call.
void keepHeapBetweenFrames();

} // namespace kestrane::offscreen
