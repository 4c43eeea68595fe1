#include <kestrane/engine/fx/FXRenderTarget.h>

#include <algorithm>

namespace kestrane::engine::fx {

namespace {

// The ratio comes from an effect file, so the product may be no number that an int can hold.
int scaled(int extent, float ratio) {
    constexpr float largest = 1 << 30;
    const float product = static_cast<float>(extent) * ratio;
    return product > 0.0f ? static_cast<int>(std::min(product, largest)) : 0;
}

} // namespace

FXRenderTarget::FXRenderTarget(unsigned internalFormat, unsigned format, unsigned type,
                               const Eigen::Vector2i& size, bool mipmap, unsigned attachment)
    : texture_(std::make_shared<resource::GLTexture>(resource::GLTexture::create())),
      internalFormat_(internalFormat), format_(format), type_(type), attachment_(attachment),
      mipmap_(mipmap) {
    glBindTexture(GL_TEXTURE_2D, getTextureID());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmap)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    setSize(size);
}

FXRenderTarget::FXRenderTarget(unsigned internalFormat, unsigned format, unsigned type,
                               const Eigen::Vector2f& ratio, bool mipmap, unsigned attachment)
    : FXRenderTarget(internalFormat, format, type, Eigen::Vector2i(1, 1), mipmap, attachment) {
    setRatio(ratio);
}

FXRenderTarget::FXRenderTarget(const Eigen::Vector2i& position) : position_(position) {}

FXRenderTarget::FXRenderTarget(const boost::shared_ptr<FXRenderTarget>& other,
                               unsigned attachment) {
    if (other)
        *this = *other;
    attachment_ = attachment;
}

FXRenderTarget::~FXRenderTarget() = default;

void FXRenderTarget::attach() {
    if (isTexture())
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment_, GL_TEXTURE_2D, getTextureID(), 0);
}

void FXRenderTarget::detach() {
    if (isTexture())
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment_, GL_TEXTURE_2D, 0, 0);
}

void FXRenderTarget::clear() {
    if (!isTexture())
        return;
    if (attachment_ == GL_DEPTH_STENCIL_ATTACHMENT)
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else
        glClear(attachment_ == GL_DEPTH_ATTACHMENT ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void FXRenderTarget::setupViewport() {
    if (isTexture()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glScissor(position_.x(), position_.y(), size_.x(), size_.y());
        glEnable(GL_SCISSOR_TEST);
    }
    glViewport(position_.x(), position_.y(), size_.x(), size_.y());
}

void FXRenderTarget::updateMipmaps() {
    if (!mipmap_ || format_ == GL_DEPTH_COMPONENT || format_ == GL_DEPTH_STENCIL)
        return;
    glBindTexture(GL_TEXTURE_2D, getTextureID());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void FXRenderTarget::resize(const Eigen::Vector2i& windowSize) {
    const Eigen::Vector2i size(scaled(windowSize.x(), ratio_.x()),
                               scaled(windowSize.y(), ratio_.y()));
    if (relative_ && size != size_) {
        size_ = size;
        specifyStorage();
    }
}

void FXRenderTarget::setSize(const Eigen::Vector2i& size) {
    size_ = size;
    relative_ = false;
    specifyStorage();
}

void FXRenderTarget::setRatio(const Eigen::Vector2f& ratio) {
    ratio_ = ratio;
    relative_ = true;
}

void FXRenderTarget::specifyStorage() {
    if (!isTexture())
        return;
    glBindTexture(GL_TEXTURE_2D, getTextureID());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat_), size_.x(), size_.y(), 0,
                 format_, type_, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace kestrane::engine::fx
