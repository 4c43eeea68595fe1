#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/resource/GLObject.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace kestrane::engine::fx {

/// A place to draw into: a texture at an attachment point, or a region of the window.
///
/// Its size is fixed, or a ratio of the window's. It acts on the framebuffer that the caller has
/// bound. A texture lives as long as any target that uses it. Render thread.
class KESTRANE_ENGINE_API FXRenderTarget {
public:
    /// A new texture of a fixed size.
    FXRenderTarget(unsigned internalFormat, unsigned format, unsigned type,
                   const Eigen::Vector2i& size, bool mipmap, unsigned attachment);

    /// A new texture that follows the window. It has one pixel until the first resize().
    FXRenderTarget(unsigned internalFormat, unsigned format, unsigned type,
                   const Eigen::Vector2f& ratio, bool mipmap, unsigned attachment);

    /// A region of the window, as large as the window.
    explicit FXRenderTarget(const Eigen::Vector2i& position);

    /// The texture of `other` at another attachment point.
    FXRenderTarget(const boost::shared_ptr<FXRenderTarget>& other, unsigned attachment);

    virtual ~FXRenderTarget();

    FXRenderTarget(const FXRenderTarget&) = delete;

    /// These three do nothing for a region of the window.
    void attach();
    void detach();
    void clear();

    /// Sets the viewport, and the scissor test: on for a region of the window, else off.
    void setupViewport();

    /// Brings the smaller levels of a mipmapped colour texture up to date with what was drawn.
    void updateMipmaps();

    /// Follows the window, if the size is relative. The texture loses its contents.
    void resize(const Eigen::Vector2i& windowSize);

    /// Fixes the size.
    void setSize(const Eigen::Vector2i& size);

    /// Makes the size relative, from the next resize() on.
    void setRatio(const Eigen::Vector2f& ratio);

    void setPosition(const Eigen::Vector2i& position) { position_ = position; }

    /// 0 for a region of the window.
    unsigned getTextureID() const { return texture_ ? texture_->name() : 0; }

    unsigned getInternalFormat() const { return internalFormat_; }
    unsigned getFormat() const { return format_; }
    unsigned getAttachment() const { return attachment_; }
    Eigen::Vector2i getSize() const { return size_; }
    Eigen::Vector2i getPosition() const { return position_; }
    bool isSizeRelative() const { return relative_; }
    bool isTexture() const { return getTextureID() != 0; }

private:
    FXRenderTarget& operator=(const FXRenderTarget&) = default;

    void specifyStorage();

    std::shared_ptr<resource::GLTexture> texture_;
    unsigned internalFormat_ = 0;
    unsigned format_ = 0;
    unsigned type_ = 0;
    unsigned attachment_ = 0;
    Eigen::Vector2f ratio_{1.0f, 1.0f};
    Eigen::Vector2i size_{1, 1};
    Eigen::Vector2i position_{0, 0};
    bool relative_ = true;
    bool mipmap_ = false;
};

using FXRenderTargets = std::vector<boost::shared_ptr<FXRenderTarget>>;

} // namespace kestrane::engine::fx
