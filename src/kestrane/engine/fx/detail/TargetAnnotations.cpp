#include <kestrane/engine/fx/detail/TargetAnnotations.h>

#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/fx/detail/Support.h>

#include <boost/make_shared.hpp>

#include <string_view>

namespace kestrane::engine::fx::detail {

using namespace cg;

namespace {

struct Format {
    std::string_view name;
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

constexpr Format formats[] = {
    {"A8R8G8B8", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {"X8R8G8B8", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {"R8G8B8A8", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {"R8", GL_RED, GL_RED, GL_UNSIGNED_BYTE},
    {"R8G8", GL_RG, GL_RG, GL_UNSIGNED_BYTE},
    {"R8G8B8", GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
    {"R16F", GL_R16F, GL_RED, GL_FLOAT},
    {"R16G16F", GL_RG16F, GL_RG, GL_FLOAT},
    {"R16G16B16F", GL_RGB16F, GL_RGB, GL_FLOAT},
    {"R16G16B16A16F", GL_RGBA16F, GL_RGBA, GL_FLOAT},
    {"R32F", GL_R32F, GL_RED, GL_FLOAT},
    {"R32G32F", GL_RG32F, GL_RG, GL_FLOAT},
    {"R32G32B32F", GL_RGB32F, GL_RGB, GL_FLOAT},
    {"R32G32B32A32F", GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {"D24S8", GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {"D24", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D32", GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    // Direct3D's names, which give the components from the most significant bit down.
    {"A8B8G8R8", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {"X8B8G8R8", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {"G16R16F", GL_RG16F, GL_RG, GL_FLOAT},
    {"A16B16G16R16F", GL_RGBA16F, GL_RGBA, GL_FLOAT},
    {"G32R32F", GL_RG32F, GL_RG, GL_FLOAT},
    {"A32B32G32R32F", GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {"D16", GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D24X8", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D32F", GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {"D24FS8", GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
};
constexpr const Format& defaultFormat = formats[0];
constexpr const Format& defaultDepthFormat = formats[14];

struct Description {
    std::optional<std::string> format;
    Eigen::Vector2i size{1, 1};
    Eigen::Vector2f ratio{1.0f, 1.0f};
    int mipLevels = 0;
    bool relative = false;
};

void readAnnotation(CGannotation annotation, Description& target) {
    const auto is = [annotation](std::string_view name, CGtype type) {
        return cgGetAnnotationName(annotation) == name && cgGetAnnotationType(annotation) == type;
    };
    int count = 0;
    if (is("ViewPortRatio", CG_FLOAT2)) {
        target.ratio = Eigen::Vector2f(cgGetFloatAnnotationValues(annotation, &count));
        target.relative = true;
    } else if (is("Dimensions", CG_INT2)) {
        target.size = Eigen::Vector2i(cgGetIntAnnotationValues(annotation, &count));
        target.relative = false;
    } else if (is("Width", CG_INT)) {
        target.size.x() = *cgGetIntAnnotationValues(annotation, &count);
        target.relative = false;
    } else if (is("Height", CG_INT)) {
        target.size.y() = *cgGetIntAnnotationValues(annotation, &count);
        target.relative = false;
    } else if (is("MipLevels", CG_INT)) {
        target.mipLevels = *cgGetIntAnnotationValues(annotation, &count);
    } else if (is("Format", CG_STRING)) {
        target.format = textOf(annotation).value_or("");
    }
}

bool isDepthTarget(CGparameter texture) {
    return core::utils::lowerCased(cgGetParameterSemantic(texture)) == "renderdepthstenciltarget";
}

/// A depth target must have a depth format, whatever the annotation says: with a colour format it
/// cannot be attached, and the stage draws nothing.
const Format& findFormat(const std::optional<std::string>& name, CGparameter texture) {
    const bool depth = isDepthTarget(texture);
    const Format& fallback = depth ? defaultDepthFormat : defaultFormat;
    if (!name)
        return fallback;
    for (const Format& format : formats) {
        const bool isDepth =
            format.format == GL_DEPTH_COMPONENT || format.format == GL_DEPTH_STENCIL;
        if (format.name == *name && (isDepth || !depth))
            return format;
    }
    log("[WARN] Unknown Format \"" + *name + "\" of render target " + cgGetParameterName(texture) +
        ". Using " + std::string(fallback.name) + '.');
    return fallback;
}

} // namespace

boost::shared_ptr<FXRenderTarget> makeAnnotatedTarget(CGparameter texture) {
    Description target;
    for (const CGannotation annotation : annotationsOf(texture))
        readAnnotation(annotation, target);

    const Format& format = findFormat(target.format, texture);
    const auto make = [&](const auto& extent) {
        return boost::make_shared<FXRenderTarget>(format.internalFormat, format.format, format.type,
                                                  extent, target.mipLevels > 0, GL_NONE);
    };
    return target.relative ? make(target.ratio) : make(target.size);
}

} // namespace kestrane::engine::fx::detail
