#include <kestrane/engine/fx/FXSceneEffectPass.h>

#include <kestrane/engine/fx/FXMaterial.h>
#include <kestrane/engine/fx/FXSceneEffect.h>
#include <kestrane/engine/fx/detail/DrawBuffers.h>
#include <kestrane/engine/fx/detail/Support.h>

#include <algorithm>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

void drawFullScreenQuad() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    // A strip rather than a quad, which a stage's geometry program could not take.
    constexpr float corners[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& [s, t] : corners) {
        glTexCoord2f(s, t);
        glVertex2f(2 * s - 1, 2 * t - 1);
    }
    glEnd();
}

} // namespace

FXSceneEffectPass::FXSceneEffectPass(CGpass pass, const boost::shared_ptr<FXSceneEffect>& parent)
    : pass_(pass), parent_(parent) {
    processScript();
}

FXSceneEffectPass::~FXSceneEffectPass() = default;

void FXSceneEffectPass::render() {
    runActions();
    if (hasOwnOutputs_)
        updateMipmaps();
}

void FXSceneEffectPass::setOutputRenderTargets(const FXRenderTargets& outputs) {
    if (!hasOwnOutputs_)
        targets = outputs;
}

void FXSceneEffectPass::resize(const Eigen::Vector2i& size) {
    if (hasOwnOutputs_)
        resizeTargets(size);
}

void FXSceneEffectPass::processScript() {
    const auto parent = parent_.lock();
    if (!parent)
        return;
    const auto material = parent->getParentMaterial();
    const CGannotation script = cgGetNamedPassAnnotation(pass_, detail::scriptAnnotation);
    for (const Command& command : commandsOf(script)) {
        if (command.key == "draw")
            queue([this, quad = command.value == "Buffer"] { draw(quad); });
        else
            parseCommand(command, *material);
    }
    hasOwnOutputs_ = std::any_of(targets.begin(), targets.end(),
                                 [](const auto& target) { return target->isTexture(); });
}

void FXSceneEffectPass::draw(bool quad) {
    if (!targets.empty() && targets.front()->isTexture())
        drawIntoTextures(quad);
    else
        drawIntoWindow(quad);
}

void FXSceneEffectPass::drawIntoTextures(bool quad) {
    const FramebufferScope framebuffer(*this);
    targets.front()->setupViewport();
    for (const auto& output : targets)
        output->attach();
    detail::selectDrawBuffers(targets);
    drawWithPassState(quad);
    for (const auto& output : targets)
        output->detach();
}

void FXSceneEffectPass::drawIntoWindow(bool quad) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!targets.empty())
        targets.front()->setupViewport();
    glDrawBuffer(GL_BACK);
    drawWithPassState(quad);
}

void FXSceneEffectPass::drawWithPassState(bool quad) {
    cgSetPassState(pass_);
    if (quad)
        drawFullScreenQuad();
    else if (const auto parent = parent_.lock())
        parent->drawScene();
    cgResetPassState(pass_);
}

} // namespace kestrane::engine::fx
