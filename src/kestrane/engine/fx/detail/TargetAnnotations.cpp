#include <kestrane/engine/fx/detail/TargetAnnotations.h>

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
};
constexpr const Format& defaultFormat = formats[0];

struct Description {
    std::string format{defaultFormat.name};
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

const Format& findFormat(const std::string& name, CGparameter texture) {
    for (const Format& format : formats)
        if (format.name == name)
            return format;
    log("[WARN] Unknown Format \"" + name + "\" of render target " + cgGetParameterName(texture) +
        ". Using " + std::string(defaultFormat.name) + '.');
    return defaultFormat;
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
