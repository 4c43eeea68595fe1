#include "View.h"

#include "Document.h"

#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/scenegraph/IRenderScene.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/StereoSideBySide.h>
#include <kestrane/engine/window/StereoTridelity.h>
#include <kestrane/scene/SceneManager.h>

#include <GL/glew.h>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <thread>

namespace kestrane::viewer {

using namespace engine::window;

View::View(const boost::shared_ptr<scene::SceneManager>& scene, const Options& options)
    : window_(scene->getEventManager(), "Viewer") {
    window_.init();
    useDataFolders(options);
    window_.attach(scene);
    window_.resize(options.size);

    viewport().enable(Viewport::highlight);
    viewport().setState(Viewport::drawSurrounding, scene->getSurrounding() != nullptr);
    if (options.stereo == Stereo::sideBySide)
        viewport().setStereoMode(boost::make_shared<StereoSideBySide>());
    else if (options.stereo == Stereo::tridelity)
        viewport().setStereoMode(boost::make_shared<StereoTridelity>());
}

void View::useDataFolders(const Options& options) {
    const auto files = boost::make_shared<core::system::FileSystemIO>(
        boost::filesystem::absolute(options.document).parent_path());
    for (const auto& folder : options.dataFolders)
        files->addLocation(folder);
    files->addLocation(boost::filesystem::initial_path() / "Data");
    files->addLocation(bundledDataFolder());
    window_.getFXManager()->setIOHandler(files);
}

void View::draw() {
    window_.update();
    window_.render();
}

template <typename Condition>
void View::updateWhile(Condition condition) {
    while (condition()) {
        window_.update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void View::awaitCamera() {
    if (window_.getRenderScene()->getCameraCount() > 0)
        updateWhile([&] { return !viewport().getCamera(); });
}

void View::awaitTextures() {
    const auto resources = window_.getFXManager()->getResourceManager();
    updateWhile([&] { return resources && resources->isLoading(); });
}

unsigned View::picture() {
    return viewport().getColorRenderTarget()->getTextureID();
}

void View::present() {
    const Eigen::Vector2i size = viewport().getSize();
    const auto source = engine::resource::GLFramebuffer::create();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.name());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture(), 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x(), size.y(), 0, 0, size.x(), size.y(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

Viewport& View::viewport() {
    return *window_.getLayout()->getActiveViewportPtr();
}

} // namespace kestrane::viewer
