#include "SceneText.h"

#include <kestrane/scene/Scene.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <regex>

namespace kestrane::test {

using namespace scene;

namespace {

/// Words that are joined by blanks. A list is in brackets, and a pointer shows as an id.
class Line {
public:
    template <typename... Words>
    explicit Line(const Words&... words) {
        (add(words), ...);
    }

    std::string text() const { return text_.empty() ? "" : text_.substr(1); }

    void add(const std::string& word) { text_ += ' ' + (word.empty() ? "-" : word); }
    void add(const char* word) { add(std::string(word)); }
    void add(const Line& line) { text_ += " [" + line.text() + ']'; }
    void add(const boost::shared_ptr<Stream>& stream) { add(stream ? stream->id : ""); }
    void add(const boost::shared_ptr<Material>& material) {
        add(material ? material->getMaterialID() : "");
    }
    void add(const StreamMapping& input) {
        add(Line(input.semanticName, input.stream, input.offset));
    }
    void add(const Eigen::Translation3f& translation) { add(translation.vector()); }

    void add(const Eigen::AngleAxisf& rotation) {
        add(Eigen::Vector3f(((rotation.angle() * rotation.axis() * 1000).array().round() + 0.0f) /
                            1000));
    }

    void add(const boost::shared_ptr<PhysicsMaterial>& material) {
        add(material ? Line(material->getID(), material->getName(), material->getRestitution(),
                            material->getStaticFriction(), material->getDynamicFriction())
                     : Line());
    }

    template <typename Record>
    void add(const boost::shared_ptr<Record>& record) {
        add(record ? record->getID() : "");
    }

    template <typename First, typename Second>
    void add(const std::pair<First, Second>& pair) {
        add(Line(pair.first, pair.second));
    }

    template <int Rows, int Columns>
    void add(const Eigen::Matrix<float, Rows, Columns>& matrix) {
        add(std::vector<float>(matrix.data(), matrix.data() + matrix.size()));
    }

    template <typename Value>
    void add(const Value& value) {
        if constexpr (std::is_same_v<Value, float>) {
            std::array<char, 32> digits;
            add(std::string(digits.data(),
                            std::to_chars(digits.data(), &digits.back(), value).ptr));
        } else if constexpr (std::is_scalar_v<Value>) {
            add(std::to_string(static_cast<long long>(value)));
        } else {
            Line list;
            for (const auto& item : value)
                list.add(item);
            add(list);
        }
    }

private:
    std::string text_;
};

Line formOf(const IPhysicsShape* form) {
    if (const auto* plane = dynamic_cast<const ShapePlane*>(form))
        return Line("plane", plane->getEquation());
    if (const auto* box = dynamic_cast<const ShapeBox*>(form))
        return Line("box", box->getHalfExtents());
    if (const auto* sphere = dynamic_cast<const ShapeSphere*>(form))
        return Line("sphere", sphere->getRadius());
    if (const auto* straight = dynamic_cast<const StraightShape*>(form))
        return Line(form->getType(), straight->getHeight(), straight->getRadius());
    if (const auto* tapered = dynamic_cast<const TaperedShape*>(form))
        return Line(form->getType(), tapered->getHeight(), tapered->getRadius1(),
                    tapered->getRadius2());
    return Line();
}

class Description {
public:
    explicit Description(const SceneManager& scene) : scene_(scene) {
        say("scene", scene.getSceneID(), scene.getSceneName(), scene.getMeterUnit(),
            scene.getUpAxis(), scene.getSurrounding());
        describeShading();
        describeViews();
        for (const std::string& id : scene.getGeometryManager()->getIDs())
            describe(dynamic_cast<const Mesh&>(*scene.getGeometryManager()->getGeometry(id)));
        describeEach(scene.getControllersLibrary());
        if (scene.getRoot())
            describeEach(scene.getRoot()->getChildren());
        describeEach(scene.getAnimationsLibrary());
        for (const auto& material : scene.getPhysicsMaterialLibrary())
            say("physics material", material);
        describeEach(scene.getPhysicsModelLibrary());
        describeEach(scene.getPhysicsSceneLibrary());
        say("simulated", scene.getInstancedPhysicsScenes());
    }

    std::vector<std::string> lines;

private:
    template <typename... Words>
    void say(const Words&... words) {
        lines.push_back(Line(words...).text());
    }

    template <typename Records>
    void describeEach(const Records& records) {
        for (const auto& record : records)
            describe(*record);
    }

    void describeShading() {
        for (const auto& image : scene_.getImageLibrary())
            say("image", image, image->getName(), image->getFilename());
        for (const auto& effect : scene_.getEffectLibrary())
            say("effect", effect, effect->getName(), effect->getFilename());
        for (const auto& material : scene_.getMaterialList()) {
            say("material", material, material->getEffectID(), material->getTechnique());
            for (const auto& parameter : material->getMaterialParameters())
                say("parameter", parameter->getName(), parameter->getType(), parameter->getValue());
        }
        for (const auto& light : scene_.getLightLibrary())
            say("light", light, light->getName(), light->getLightType(), light->getColor(),
                Line(light->getConstantAttenuation(), light->getLinearAttenuation(),
                     light->getQuadraticAttenuation()),
                light->getFallOffAngle(), light->getFallOffExponent());
    }

    void describeViews() {
        for (const auto& camera : scene_.getCameraLibrary())
            say("camera", camera, camera->getName(), camera->getCameraType(), camera->getYFov(),
                camera->getZNear(), camera->getZFar());
        for (unsigned i = 0; i < scene_.getEvaluatorsCount(); ++i) {
            const auto evaluator = scene_.getEvaluatorAt(i);
            for (unsigned j = 0; j < evaluator->getRendersCount(); ++j) {
                const auto render = evaluator->getRenderAt(j);
                say("render", evaluator->getName(), render->getCameraNode(), render->getLayers(),
                    render->getMaterial());
            }
        }
    }

    void describe(const Stream& stream) {
        Line line("stream", stream.id, stream.count, stream.stride, stream.params, stream.data,
                  stream.names);
        if (stream.namesAreIDs)
            line.add("ids");
        lines.push_back(line.text());
    }

    void describe(const Mesh& mesh) {
        const auto* convex = dynamic_cast<const ConvexMesh*>(&mesh);
        say("mesh", mesh.getID(), convex ? convex->getConvexHullOf() : nullptr,
            mesh.getVerticesID(), mesh.getVertices());
        describeEach(mesh.getStreams());
        for (const auto& primitive : mesh.getMeshPrimitives()) {
            say("primitive", primitive->getMaterialSymbol(), primitive->getStreamMapping(),
                primitive->getIndexStream());
            if (const auto* polygons = dynamic_cast<const PolygonMeshPrimitive*>(primitive.get()))
                say("polygons", polygons->getPolygonStream());
        }
    }

    void describe(const Controller& controller) {
        say("controller", controller.getID(), controller.getName(), controller.getSourceGeometry(),
            controller.getMorph() != nullptr);
        if (const auto& skin = controller.getSkin()) {
            say("skin", skin->getBindShapeMatrix(), skin->getJointsInput("JOINT"),
                skin->getJointsInput("INV_BIND_MATRIX"), skin->getVertexWeightsInput("JOINT"),
                skin->getVertexWeightsInput("WEIGHT"), skin->getVCount(), skin->getV());
            std::vector<std::pair<std::string, int>> weights;
            for (const std::string& semantic : skin->getVertexWeightsSemantics())
                weights.emplace_back(semantic, skin->getVertexWeightsOffset(semantic));
            say("weights", weights);
            if (skin->getSourceController())
                say("deforms morph", skin->getSourceController());
            describeEach(skin->getStreams());
        }
        if (const auto& morph = controller.getMorph()) {
            say("morph", morph->getSourceGeometry(),
                morph->getMethod() == Morph::Method::Relative ? "RELATIVE" : "NORMALIZED",
                morph->getTargetsInputs());
            describeEach(morph->getStreams());
        }
    }

    void describe(const Node& node) {
        say("node", node.getID(), node.getSID(), node.getName(), node.getType(), node.getParent(),
            node.getLayersNames(), node.getInstancedLights());
        for (const auto& camera : node.getCameraInstances())
            say("view", camera->getSID(), camera->getCamera());
        for (const auto& instance : node.getInstancedGeometries())
            say("shows", instance->getGeometry(), instance->getMaterialMap());
        for (const auto& instance : node.getInstancedControllers())
            say("deforms", instance->getController(), instance->getSkeletons(),
                instance->getInstanceGeometry()->getMaterialMap());
        if (scene_.getAnimationManager()->isNodeTargeted(scene_.getNodeByID(node.getID())))
            for (const auto& step : node.getOriginalTransformations())
                say("step", step->getType(), step->getSid());
        describeEach(node.getChildren());
    }

    void describe(const Animation& animation) {
        say("animation", animation.getID(), animation.getName(), animation.getChildAnimations(),
            animation.targetNode, animation.targetPath);
        describeEach(animation.getStreams());
        for (const auto& sampler : animation.getSamplers())
            for (const auto& input : sampler->getInputs())
                say("sampler", sampler->getId(), input.semanticName, input.stream);
        for (const auto& [sampler, target] : animation.getChannelArray())
            say("channel", sampler->getId(), target);
        describeEach(animation.getChildAnimations());
    }

    void describe(const PhysicsModel& model) {
        say("model", model.getID(), model.getName());
        for (const auto& body : model.getRigidBodyLibrary()) {
            say("body", body, body->getName(), body->isDynamic(), body->getMass(),
                body->getPhysicsMaterial());
            describeEach(body->getShapesLibrary());
        }
        describeEach(model.getRigidConstraintLibrary());
    }

    void describe(const PhysicsShape& shape) {
        const auto& instance = shape.getInstanceGeometry();
        say("shape", formOf(shape.getShape().get()), instance ? instance->getGeometry() : nullptr,
            shape.getHollow(), shape.getMass(), shape.getDensity(), shape.getTranslation(),
            shape.getRotation(), shape.getPhysicsMaterial());
    }

    void describe(const PhysicsRigidConstraint& constraint) {
        say("constraint", constraint.getSid(), constraint.getName(), constraint.isEnabled(),
            constraint.allowInterpenetrate(), constraint.getLinearTranslationMin(),
            constraint.getLinearTranslationMax(), constraint.getLinearRotationMin(),
            constraint.getLinearRotationMax());
        for (const auto& end : {constraint.getRefAttachment(), constraint.getAttachment()})
            if (end)
                say("attachment", end->getAttachment(), end->getTranslate(), end->getRotation());
    }

    void describe(const PhysicsScene& physicsScene) {
        say("physics scene", physicsScene.getID(), physicsScene.getName(),
            physicsScene.getGravity(), physicsScene.getTimeStep());
        for (const auto& instance : physicsScene.getInstancedModels()) {
            for (const auto& body : instance->getInstancedRigidBodies())
                say("moves", instance->getPhysicsModel(), body->getBody(), body->getTarget());
            for (const auto& use : instance->getInstancedRigidConstraint())
                say("constrains", use->getConstraint()->getSid(), use->getSid(), use->getName());
        }
    }

    const SceneManager& scene_;
};

} // namespace

std::vector<std::string> linesOf(const SceneManager& scene) {
    return Description(scene).lines;
}

namespace {

/// The techniques of materials that no effect can declare, since they are not identifiers.
std::vector<std::string> undeclarableTechniquesOf(const SceneManager& scene) {
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    std::vector<std::string> techniques;
    for (const auto& material : scene.getMaterialList())
        if (const std::string technique = material->getTechnique();
            !technique.empty() && !std::regex_match(technique, identifier))
            techniques.push_back(technique);
    return techniques;
}

} // namespace

std::vector<std::string> comparableLinesOf(const SceneManager& scene, bool completed) {
    static const std::regex unbound(R"( ?\[[^ \[]+ (-|defaultMaterial)\])");
    static const std::regex empty(R"(animation .* \[\] - -)");
    static const std::regex generated(R"(\bKRIW[0-9]+\b)");
    static const std::regex unsaved(R"(sampler [^ ]+ [^ ]+ -|)"
                                    R"(parameter [^ ]+ fx_sampler[^ ]* -|)"
                                    R"(stream - 0 [0-9]+ \[[^ ]* [^ ]*\] \[\] \[\]( ids)?|)"
                                    R"(stream - [0-9]+ 1 \[\[WEIGHT float\]\] \[1( 1)*\] \[\])");
    static const std::regex sharedOffset(R"(\[JOINT ([0-9]+)\] \[WEIGHT \1\])");
    static const std::regex alone(R"(\[(JOINT|WEIGHT) ([0-9]+)\])");
    static const std::regex addedInput(R"( ?\[MORPH_[A-Z]+ -\])");
    const std::vector<std::string> undeclarable = undeclarableTechniquesOf(scene);
    std::vector<std::string> lines;
    for (std::string line : linesOf(scene)) {
        if (boost::starts_with(line, "material "))
            for (const std::string& technique : undeclarable)
                if (boost::ends_with(line, ' ' + technique))
                    line.replace(line.size() - technique.size(), technique.size(), "-");
        if (completed) {
            line = std::regex_replace(line, generated, "-");
            if (boost::starts_with(line, "morph"))
                line = std::regex_replace(line, addedInput, "");
            // A joint or a weight given alone has the other added at its offset.
            if (boost::starts_with(line, "weights")) {
                line = std::regex_replace(line, sharedOffset, "[$1]");
                if (line.find("JOINT") == line.npos || line.find("WEIGHT") == line.npos)
                    line = std::regex_replace(line, alone, "[$2]");
            }
        }
        if (boost::starts_with(line, "shows") || (completed && boost::starts_with(line, "deforms")))
            lines.push_back(std::regex_replace(line, unbound, ""));
        else if (!boost::starts_with(line, "material defaultMaterial") &&
                 !std::regex_match(line, empty) && !(completed && std::regex_match(line, unsaved)))
            lines.push_back(line);
    }
    return lines;
}

std::string lettersAndDigitsOf(const std::string& line) {
    std::string kept;
    std::copy_if(line.begin(), line.end(), std::back_inserter(kept), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
    return kept;
}

} // namespace kestrane::test
