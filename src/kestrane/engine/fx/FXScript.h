#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXRenderTarget.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kestrane::engine::fx {

class FXMaterial;

/// What the script of a technique and that of a pass share: declaring targets and clearing them.
///
/// A script is a list of "key=value" commands with semicolons between them. Parsing it collects
/// the targets and queues the actions that run in every frame.
class KESTRANE_ENGINE_API FXScript {
public:
    FXScript(const FXScript&) = delete;
    FXScript& operator=(const FXScript&) = delete;

protected:
    struct Command {
        std::string key; ///< In lower case.
        std::string value;
    };

    FXScript() = default;
    ~FXScript() = default;

    /// The commands of a "Script" annotation, which may be null.
    static std::vector<Command> commandsOf(cg::CGannotation script);

    /// Acts on a command that both kinds of script know, and ignores any other.
    void parseCommand(const Command& command, const FXMaterial& material);

    void queue(std::function<void()> action);
    void runActions();

    /// Forgets the targets and the actions.
    void reset();

    void resizeTargets(const Eigen::Vector2i& size);
    void updateMipmaps();

    void clearRT(const boost::shared_ptr<FXRenderTarget>& target);

    /// Read from the effect what clearRT() clears to.
    void clearSetColor(cg::CGparameter parameter);
    void clearSetDepth(cg::CGparameter parameter);

    /// The first target at that attachment point, if there is one.
    boost::shared_ptr<FXRenderTarget> findRTwithAttachment(unsigned attachment) const;

    /// Keeps a framebuffer object bound: the caller's or, once a pass has drawn into the window, a
    /// spare one. Afterwards that draws into its first colour attachment again.
    class FramebufferScope {
    public:
        explicit FramebufferScope(FXScript& script);
        ~FramebufferScope();

        FramebufferScope(const FramebufferScope&) = delete;
        FramebufferScope& operator=(const FramebufferScope&) = delete;

    private:
        bool windowWasBound_;
    };

    /// The inputs of a technique, or the outputs of a pass.
    FXRenderTargets targets;

private:
    void declareColourTarget(const Command& command, const FXMaterial& material);
    void declareDepthTarget(const std::string& texture, const FXMaterial& material);
    void queueClear(const std::string& buffer);

    std::vector<std::function<void()>> actions_;
    std::array<float, 4> clearColour_{1.0f, 1.0f, 1.0f, 1.0f};
    float clearDepth_ = 1.0f;
    resource::GLFramebuffer spareFramebuffer_;
};

} // namespace kestrane::engine::fx
