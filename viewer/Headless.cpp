#include "Headless.h"

#include "Document.h"
#include "View.h"

#include <offscreen/OffscreenContext.h>
#include <offscreen/Picture.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kestrane::viewer {

namespace {

class Stopwatch {
public:
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

void drawToTheEnd(View& view) {
    view.draw();
    glFinish();
}

double medianFrameTime(View& view, int frames) {
    std::vector<double> times;
    while (frames-- > 0) {
        const Stopwatch frame;
        drawToTheEnd(view);
        times.push_back(frame.milliseconds());
    }
    std::sort(times.begin(), times.end());
    return (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
}

void draw(const boost::shared_ptr<scene::SceneManager>& scene, const Options& options,
          double loadTime) {
    const offscreen::OffscreenContext context(options.size.x(), options.size.y());

    const Stopwatch attaching;
    View view(scene, options);
    view.awaitCamera();
    drawToTheEnd(view);
    const double firstFrameTime = attaching.milliseconds();

    // The surrounding is asked for only when it is first drawn.
    view.awaitTextures();

    if (options.frames > 0) {
        const double frameTime = medianFrameTime(view, options.frames);
        std::printf("load: %.3f ms\nfirst frame: %.3f ms\nframe: %.3f ms\n", loadTime,
                    firstFrameTime, frameTime);
    }
    if (!options.screenshot.empty()) {
        view.draw();
        offscreen::Picture::ofTexture(view.picture()).opaque().save(options.screenshot.string());
    }
}

} // namespace

void runHeadless(const Options& options) {
    const Stopwatch loading;
    const auto scene = loadDocument(options.document);
    if (options.drawsWithoutWindow())
        draw(scene, options, loading.milliseconds());
    if (!options.saveAs.empty())
        saveDocument(scene, options.saveAs, options.floatArrays);
}

} // namespace kestrane::viewer
