#include <kestrane/engine/window/StereoTridelity.h>

#include <kestrane/engine/camera/CameraDecoratorStereo.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/renderer/detail/ScreenQuad.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>

namespace kestrane::engine::window {

namespace {

constexpr char effectID[] = "tridelityEffect";
constexpr char effectFile[] = "../Shaders/tridelity.cgfx";
constexpr char materialID[] = "tridelityMaterial";

enum SemanticIndex : std::size_t { leftPicture, rightPicture, pictureSize };
constexpr std::array semantics{"kestrane_stereo_left", "kestrane_stereo_right",
                               "viewport_pixel_size"};

void giveTexture(fx::FXMaterialParameter& parameter, const fx::FXRenderTarget& target) {
    const unsigned texture = target.getTextureID();
    if (parameter.getTextureID() != static_cast<int>(texture))
        parameter.setTextureResource(boost::make_shared<resource::ResourceTexture>(texture));
}

} // namespace

StereoTridelity::StereoTridelity() : StereoModeBase(1.0f) {}

std::vector<std::string> StereoTridelity::getKnownSemantics() {
    return {semantics.begin(), semantics.end()};
}

bool StereoTridelity::handle(fx::FXMaterialParameter* parameter, std::string semantic) {
    const auto known = std::find(semantics.begin(), semantics.end(), semantic);
    return parameter && handleAt(*parameter, known - semantics.begin());
}

bool StereoTridelity::handleAt(fx::FXMaterialParameter& parameter, std::size_t index) {
    if (left.outputs.empty() || index >= semantics.size())
        return false;
    if (index == pictureSize) {
        const Eigen::Vector2f size = left.outputs.front()->getSize().cast<float>();
        cg::cgSetParameter2f(parameter.getCGparameter(), size.x(), size.y());
    } else {
        giveTexture(parameter, *(index == leftPicture ? left : right).outputs.front());
    }
    return true;
}

void StereoTridelity::setCamera(boost::shared_ptr<camera::ICamera> camera) {
    left.camera->setDecoratee(camera);
    right.camera->setDecoratee(camera);
}

void StereoTridelity::setOutputs(fx::FXRenderTargets outputs) {
    if (outputs.empty())
        return;
    StereoModeBase::setOutputs(std::move(outputs));
    setPosition(finalOutputs.front()->getPosition());
    setStereoAspectRatio(1);
}

void StereoTridelity::setFXManager(boost::shared_ptr<fx::FXManager> fxManager) {
    fxManager_ = std::move(fxManager);
}

void StereoTridelity::render() {
    if (!fxManager_ || !provideEffect())
        return;
    fxManager_->bindMaterial(materialID);
    fxManager_->shade(std::vector<boost::function<void()>>{[this] { drawAlignedQuad(); }});
}

bool StereoTridelity::provideEffect() {
    const auto material = fxManager_->getFXMaterial(materialID);
    if (material && material->getEffectID() == effectID)
        return true;

    const auto defaultMaterial = fxManager_->getFXMaterial(fx::builtin::defaultMaterial);
    if (failedWith_.lock() == defaultMaterial)
        return false;
    if (fxManager_->addEffect(effectID, effectFile, "") &&
        fxManager_->addMaterial(materialID, effectID))
        return true;
    failedWith_ = defaultMaterial;
    return false;
}

void StereoTridelity::drawAlignedQuad() {
    renderer::detail::ScreenQuad quad;
    quad.depth = -1;
    glColor4f(1, 1, 1, 1);
    quad.draw();
}

} // namespace kestrane::engine::window
