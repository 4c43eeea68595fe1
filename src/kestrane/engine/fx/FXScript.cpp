#include <kestrane/engine/fx/FXScript.h>

#include <kestrane/core/utils/NumberText.h>
#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/fx/FXMaterial.h>
#include <kestrane/engine/fx/detail/Support.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::fx {

using namespace cg;
using core::utils::lowerCased;

namespace {

constexpr std::string_view colourTargetKey = "rendercolortarget";
constexpr std::string_view colourWord = "color";
constexpr std::string_view depthWord = "depth";

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

/// The colour attachment that the number after `word` names. Anything but a number names the first.
GLenum colourAttachmentAfter(std::string_view word, std::string_view text) {
    const int number = core::utils::parseInt(text.substr(word.size())).value_or(0);
    return GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(number);
}

bool isDepthAttachment(GLenum attachment) {
    return attachment == GL_DEPTH_ATTACHMENT || attachment == GL_DEPTH_STENCIL_ATTACHMENT;
}

} // namespace

std::vector<FXScript::Command> FXScript::commandsOf(CGannotation script) {
    using core::utils::trimmed;
    const std::string text = detail::textOf(script).value_or("");
    std::vector<Command> commands;
    for (const std::string_view command : core::utils::split(text, ';')) {
        const std::size_t equals = command.find('=');
        const auto value = equals == std::string_view::npos ? command : command.substr(equals + 1);
        commands.push_back(
            {lowerCased(trimmed(command.substr(0, equals))), std::string(trimmed(value))});
    }
    return commands;
}

void FXScript::parseCommand(const Command& command, const FXMaterial& material) {
    const auto& [key, value] = command;
    const auto parameter = material.getParameterByName(value);
    const CGparameter handle = parameter ? parameter->getCGparameter() : nullptr;

    if (startsWith(key, colourTargetKey))
        declareColourTarget(command, material);
    else if (key == "renderdepthstenciltarget")
        declareDepthTarget(value, material);
    else if (key == "clearsetcolor" && handle)
        queue([this, handle] { clearSetColor(handle); });
    else if (key == "clearsetdepth" && handle)
        queue([this, handle] { clearSetDepth(handle); });
    else if (key == "clear")
        queueClear(lowerCased(value));
}

void FXScript::queue(std::function<void()> action) {
    actions_.push_back(std::move(action));
}

void FXScript::runActions() {
    for (const auto& action : actions_)
        action();
}

void FXScript::reset() {
    targets.clear();
    actions_.clear();
}

void FXScript::resizeTargets(const Eigen::Vector2i& size) {
    for (const auto& target : targets)
        target->resize(size);
}

void FXScript::updateMipmaps() {
    for (const auto& target : targets)
        target->updateMipmaps();
}

void FXScript::clearRT(const boost::shared_ptr<FXRenderTarget>& target) {
    const FramebufferScope framebuffer(*this);
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glClearDepth(clearDepth_);
    target->setupViewport();
    target->attach();
    if (const GLenum attachment = target->getAttachment(); !isDepthAttachment(attachment))
        glDrawBuffers(1, &attachment);
    target->clear();
    target->detach();
}

void FXScript::clearSetColor(CGparameter parameter) {
    cgGetParameterValuefc(parameter, static_cast<int>(clearColour_.size()), clearColour_.data());
}

void FXScript::clearSetDepth(CGparameter parameter) {
    cgGetParameterValuefc(parameter, 1, &clearDepth_);
}

boost::shared_ptr<FXRenderTarget> FXScript::findRTwithAttachment(unsigned attachment) const {
    for (const auto& target : targets)
        if (target->getAttachment() == attachment)
            return target;
    return {};
}

FXScript::FramebufferScope::FramebufferScope(FXScript& script) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    windowWasBound_ = bound == 0;
    if (!windowWasBound_)
        return;
    if (!script.spareFramebuffer_)
        script.spareFramebuffer_ = resource::GLFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, script.spareFramebuffer_.name());
}

FXScript::FramebufferScope::~FramebufferScope() {
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    if (windowWasBound_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FXScript::declareColourTarget(const Command& command, const FXMaterial& material) {
    if (command.value.empty())
        targets.push_back(boost::make_shared<FXRenderTarget>(Eigen::Vector2i(0, 0)));
    else if (const auto target = material.getFXEffect()->getRenderTargetForTexture(command.value))
        targets.push_back(boost::make_shared<FXRenderTarget>(
            target, colourAttachmentAfter(colourTargetKey, command.key)));
}

void FXScript::declareDepthTarget(const std::string& texture, const FXMaterial& material) {
    if (const auto target = material.getFXEffect()->getRenderTargetForTexture(texture)) {
        const bool hasStencil = target->getFormat() == GL_DEPTH_STENCIL;
        targets.push_back(boost::make_shared<FXRenderTarget>(
            target, hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT));
    }
}

void FXScript::queueClear(const std::string& buffer) {
    boost::shared_ptr<FXRenderTarget> target;
    if (startsWith(buffer, colourWord)) {
        target = findRTwithAttachment(colourAttachmentAfter(colourWord, buffer));
    } else if (startsWith(buffer, depthWord)) {
        target = findRTwithAttachment(GL_DEPTH_STENCIL_ATTACHMENT);
        if (!target)
            target = findRTwithAttachment(GL_DEPTH_ATTACHMENT);
    }
    if (target)
        queue([this, target] { clearRT(target); });
}

} // namespace kestrane::engine::fx
