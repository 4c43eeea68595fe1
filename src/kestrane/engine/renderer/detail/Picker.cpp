#include <kestrane/engine/renderer/detail/Picker.h>

#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/camera/detail/Projection.h>
#include <kestrane/engine/renderer/detail/GLScopes.h>

#include <cmath>

namespace kestrane::engine::renderer::detail {

using resource::GLTexture;

namespace {

constexpr int bufferWidth = 32;
constexpr int bufferHeight = 16;

/// The edge of the square round the pixel that is drawn, and the texel of it that is read.
constexpr int regionSize = 16;
constexpr int probe = 7;

/// White, the colour of the background.
constexpr unsigned nothing = 0xFFFFFF;

/// Turns the current program off for as long as it lives: a pick may fall inside a scene pass.
class FixedFunction : boost::noncopyable {
public:
    FixedFunction() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glUseProgram(0);
    }
    ~FixedFunction() { glUseProgram(program_); }

private:
    GLint program_ = 0;
};

GLTexture makeTexture(GLenum format, GLint filter, GLint wrap) {
    GLTexture texture = GLTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.name());
    glTexImage2D(GL_TEXTURE_2D, 0, format, bufferWidth, bufferHeight, 0, format, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

/// Turns off whatever could change a colour on its way, and clears to "nothing".
void prepareTarget() {
    for (const GLenum feature : {GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_FOG, GL_LIGHTING,
                                 GL_POINT_SMOOTH, GL_SCISSOR_TEST, GL_TEXTURE_2D})
        glDisable(feature);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, regionSize, regionSize);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void loadProjection(const Picker::View& view, const Eigen::Vector2i& pixel) {
    GLint viewport[] = {0, 0, view.size.x(), view.size.y()};
    glMatrixMode(GL_PROJECTION);
    gluPickMatrix(pixel.x(), pixel.y(), regionSize, regionSize, viewport);
    glMultMatrixf(view.projection.data());
    glMatrixMode(GL_MODELVIEW);
}

/// The identifier of a geometry's first primitive; the others follow it.
struct Numbered {
    unsigned firstID;
    unsigned node;
    unsigned geometry;
};

std::vector<Numbered> drawIdentifiers(const std::vector<NodePtr>& nodes, const Picker::View& view) {
    std::vector<Numbered> drawn;
    unsigned id = 0;
    for (unsigned node = 0; node < nodes.size(); ++node) {
        if (isCulled(view.frustum, *nodes[node]))
            continue;
        glLoadMatrixf((view.view * nodes[node]->getCombinedTransform()).data());
        const auto drawables = nodes[node]->getDrawables();
        for (unsigned index = 0; index < drawables->size(); ++index) {
            scenegraph::IRenderGeometry& geometry = *(*drawables)[index].geometry;
            drawn.push_back({id, node, index});
            for (unsigned k = 0, count = geometry.getPrimitiveCount(); k < count; ++k, ++id) {
                glColor3ub(id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF);
                geometry.render(k, false);
            }
        }
    }
    return drawn;
}

unsigned readIdentifier() {
    GLubyte colour[4] = {};
    glReadPixels(probe, probe, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, colour);
    return colour[0] | colour[1] << 8 | colour[2] << 16;
}

Eigen::Vector3f readPoint(const Picker::View& view, const Eigen::Vector2i& pixel) {
    float depth = 1;
    glReadPixels(probe, probe, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    const Eigen::Vector2f across = pixel.cast<float>().cwiseQuotient(view.size.cast<float>());
    const Eigen::Vector3f device(2 * across.x() - 1, 2 * across.y() - 1, 2 * depth - 1);
    return camera::detail::projected(view.view.inverse().matrix() * view.projection.inverse(),
                                     device);
}

/// Nothing for an identifier that was not handed out: a geometry may set a colour of its own.
std::optional<Picker::Hit> identify(unsigned id, const std::vector<Numbered>& drawn,
                                    const std::vector<NodePtr>& nodes) {
    const auto entry = std::find_if(drawn.rbegin(), drawn.rend(),
                                    [&](const Numbered& next) { return next.firstID <= id; });
    if (id == nothing || entry == drawn.rend())
        return std::nullopt;

    Picker::Hit hit{nodes[entry->node], entry->geometry, id - entry->firstID};
    const auto geometry = hit.node->getGeometryAt(hit.geometry);
    if (!geometry || hit.primitive >= geometry->getPrimitiveCount())
        return std::nullopt;
    return hit;
}

/// Unlike the matrices of other events, this payload spells infinity short.
std::string coordinateText(float value) {
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return core::utils::toText(value);
}

} // namespace

Picker::Picker()
    : colour_(makeTexture(GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE)),
      depth_(makeTexture(GL_DEPTH_COMPONENT, GL_NEAREST, GL_REPEAT)),
      framebuffer_(resource::GLFramebuffer::create()) {
    const BoundFramebuffer bound(framebuffer_.name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.name(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.name(), 0);
}

bool Picker::isComplete() const {
    const BoundFramebuffer bound(framebuffer_.name());
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::optional<Picker::Hit> Picker::pick(const std::vector<NodePtr>& nodes, const View& view,
                                        const Eigen::Vector2i& pixel) const {
    // The draw buffer is among the saved state, and belongs to the framebuffer that is bound.
    const BoundFramebuffer bound(framebuffer_.name());
    const SavedState saved(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT |
                           GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT);
    const FixedFunction fixedFunction;
    const IdentityMatrices identity;

    prepareTarget();
    loadProjection(view, pixel);
    const std::vector<Numbered> drawn = drawIdentifiers(nodes, view);
    std::optional<Hit> hit = identify(readIdentifier(), drawn, nodes);
    if (hit)
        hit->point = readPoint(view, pixel);
    return hit;
}

std::string pickPayload(const std::optional<Picker::Hit>& hit, const std::string& tag,
                        const std::string& purpose) {
    const std::string request = tag + ',' + purpose;
    if (!hit)
        return ",,,," + request;

    std::string point;
    for (const float coordinate : hit->point)
        point += coordinateText(coordinate) + ' ';
    return hit->node->getNodeID() + ',' + core::utils::toText(hit->geometry) + ',' +
           core::utils::toText(hit->primitive) + ',' + point + ',' + request;
}

} // namespace kestrane::engine::renderer::detail
