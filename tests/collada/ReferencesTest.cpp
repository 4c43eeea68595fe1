#include "DocumentTest.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace kestrane::test {
namespace {

namespace fs = boost::filesystem;
using namespace scene;

/// What a save keeps of a reference is what it names, not how: a save may rename the objects, so
/// each reference is found by the place of what holds it and what it names is told by its kind,
/// its data and its place, never by a name.
using Targets = std::map<std::string, std::string>;

constexpr char nothing[] = "nothing";

/// An element of a document, as far as references go.
struct XmlElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<XmlElement> children;

    std::string attribute(const std::string& name) const {
        const auto found = attributes.find(name);
        return found == attributes.end() ? "" : found->second;
    }
};

XmlElement elementOf(const std::string& tag, const boost::property_tree::ptree& tree) {
    // Some exporters give the elements a prefix of the namespace.
    XmlElement element{tag.substr(tag.find(':') + 1), {}, tree.data(), {}};
    for (const auto& [name, child] : tree) {
        if (name == "<xmlattr>") {
            for (const auto& [attribute, value] : child)
                element.attributes[attribute] = value.data();
        } else if (name[0] != '<') {
            element.children.push_back(elementOf(name, child));
        }
    }
    return element;
}

/// The text of a document in UTF-8, which is how it is when it has no mark of UTF-16.
std::string utf8Of(const std::string& bytes) {
    const bool isLittleEndian = bytes.compare(0, 2, "\xFF\xFE") == 0;
    if (!isLittleEndian && bytes.compare(0, 2, "\xFE\xFF") != 0)
        return bytes;
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return isLittleEndian ? first | second << 8 : first << 8 | second;
    };
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t code = unitAt(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        }
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | code >> 18);
            text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

/// A document's elements, with those that have an id by their id.
class Xml {
public:
    explicit Xml(const fs::path& file) {
        try {
            boost::property_tree::ptree tree;
            std::istringstream text(utf8Of(contentsOf(file)));
            boost::property_tree::read_xml(text, tree);
            root_ = elementOf("", tree);
        } catch (const boost::property_tree::ptree_error& error) {
            // What is resolved against the document would then name nothing on either side.
            ADD_FAILURE() << "Could not read " << file << ": " << error.what();
            return;
        }
        index(root_);
    }

    const XmlElement* byId(const std::string& id) const {
        const auto found = ids_.find(id);
        return found == ids_.end() ? nullptr : found->second;
    }

    const XmlElement& root() const { return root_; }

private:
    void index(const XmlElement& element) {
        if (!element.attribute("id").empty())
            ids_.emplace(element.attribute("id"), &element);
        for (const XmlElement& child : element.children)
            index(child);
    }

    XmlElement root_;
    std::map<std::string, const XmlElement*> ids_;
};

/// The first element below `scope`, nearest first, whose sid, or else whose id, is `name`, with
/// its place among the children of its parent.
std::string elementNamed(const XmlElement& scope, const std::string& name,
                         const XmlElement** found) {
    for (const char* attribute : {"sid", "id"}) {
        std::deque<const XmlElement*> queue{&scope};
        while (!queue.empty()) {
            const XmlElement* element = queue.front();
            queue.pop_front();
            for (const XmlElement& child : element->children) {
                if (child.attribute(attribute) == name) {
                    *found = &child;
                    const auto same = std::count_if(
                        element->children.data(), &child,
                        [&](const XmlElement& sibling) { return sibling.tag == child.tag; });
                    return child.tag + '#' + std::to_string(same);
                }
                queue.push_back(&child);
            }
        }
    }
    *found = nullptr;
    return nothing;
}

template <typename Value>
std::string hashOf(const std::vector<Value>& values) {
    return std::to_string(std::hash<std::string_view>()(std::string_view(
        reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Value))));
}

template <int Rows, int Columns>
std::string hashOf(const Eigen::Matrix<float, Rows, Columns>& matrix) {
    return hashOf(std::vector<float>(matrix.data(), matrix.data() + matrix.size()));
}

std::string numbers(std::initializer_list<float> values) {
    std::string text;
    for (const float value : values)
        text += ' ' + std::to_string(value);
    return text;
}

/// The number that an element holds, as the scene takes it.
std::string valueOf(const XmlElement& element) {
    return numbers({std::strtof(element.text.c_str(), nullptr)});
}

const std::set<std::string> opticsValues{"xfov",         "yfov",  "xmag", "ymag",
                                         "aspect_ratio", "znear", "zfar"};

std::vector<const XmlElement*> childrenOf(const XmlElement* element, const std::string& tag) {
    std::vector<const XmlElement*> children;
    if (element)
        for (const XmlElement& child : element->children)
            if (child.tag == tag)
                children.push_back(&child);
    return children;
}

/// Tells what a scene's objects are without their names.
class Descriptions {
public:
    Descriptions(const SceneManager& scene, const Xml& xml) : scene_(scene), xml_(xml) {
        if (scene.getRoot())
            place(*scene.getRoot(), "root");
        const auto models = scene.getPhysicsModelLibrary();
        for (std::size_t m = 0; m < models.size(); ++m) {
            const auto bodies = models[m]->getRigidBodyLibrary();
            for (std::size_t b = 0; b < bodies.size(); ++b)
                bodies_[bodies[b].get()] = std::to_string(m) + '/' + std::to_string(b);
        }
    }

    std::string of(const Node* node) const {
        const auto found = node ? places_.find(node) : places_.end();
        return found == places_.end() ? nothing : "node " + found->second;
    }
    std::string of(const boost::shared_ptr<Node>& node) const { return of(node.get()); }

    std::string of(const Stream& stream) const {
        return "stream " + std::to_string(stream.count) + 'x' + std::to_string(stream.stride) +
               ' ' + hashOf(stream.data) + " of " + std::to_string(stream.names.size()) + " names";
    }

    std::string of(const boost::shared_ptr<IGeometry>& geometry) const {
        const auto* mesh = dynamic_cast<const Mesh*>(geometry.get());
        if (!mesh)
            return geometry
                       ? "geometry of type " + std::to_string(static_cast<int>(geometry->getType()))
                       : nothing;
        std::string text = "mesh";
        if (const auto* convex = dynamic_cast<const ConvexMesh*>(mesh))
            if (const auto hull = convex->getConvexHullOf(); hull && hull != geometry)
                text = "convex hull of " + of(hull);
        for (const StreamMapping& input : mesh->getVertices())
            text += " [vertex " + input.semanticName + ' ' +
                    (input.stream ? of(*input.stream) : "-") + ']';
        for (const auto& primitive : mesh->getMeshPrimitives()) {
            text += " {" + std::to_string(primitive->getCount()) + ' ' +
                    hashOf(primitive->getIndexStream());
            for (const StreamMapping& input : primitive->getStreamMapping())
                text += " [" + input.semanticName + ' ' + std::to_string(input.offset) + ' ' +
                        (input.stream ? of(*input.stream) : "-") + ']';
            text += '}';
        }
        return text;
    }

    std::string of(const boost::shared_ptr<Image>& image) const {
        return image ? "image " + boost::replace_all_copy(image->getFilename(), "\\", "/")
                     : nothing;
    }

    std::string ofEffect(const std::string& id) const {
        for (const auto& effect : scene_.getEffectLibrary())
            if (effect->getID() == id)
                return "effect " + effect->getFilename();
        return nothing;
    }

    /// An effect names its techniques as identifiers, so any other name chooses none, as no name
    /// does.
    static std::string techniqueOf(const Material& material) {
        static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
        const std::string name = material.getTechnique();
        return std::regex_match(name, identifier) ? name : "-";
    }

    /// A symbol without a material is drawn with the default one.
    std::string of(const boost::shared_ptr<Material>& material) const {
        if (!material || material->getMaterialID() == "defaultMaterial")
            return "the default material";
        std::string text = "material of " + ofEffect(material->getEffectID()) + " technique " +
                           techniqueOf(*material);
        for (const auto& parameter : material->getMaterialParameters())
            text += ' ' + parameter->getName() + '=' +
                    (parameter->getType() == "texture"
                         ? of(scene_.getImageByID(parameter->getValue()))
                         : parameter->getType() + ' ' + parameter->getValue());
        return text;
    }

    /// A camera's optics also mean what the document gives beside the field of view that the
    /// scene renders with: the horizontal value and the aspect ratio.
    std::string of(const boost::shared_ptr<Camera>& camera) const {
        if (!camera)
            return nothing;
        std::string text = "camera " + std::to_string(static_cast<int>(camera->getCameraType())) +
                           numbers({camera->getYFov(), camera->getZNear(), camera->getZFar()});
        for (const XmlElement* optics : childrenOf(xml_.byId(camera->getID()), "optics"))
            for (const XmlElement* technique : childrenOf(optics, "technique_common"))
                for (const XmlElement& projection : technique->children)
                    for (const XmlElement& value : projection.children)
                        if (value.tag == "xfov" || value.tag == "xmag" ||
                            value.tag == "aspect_ratio")
                            text += ' ' + value.tag + valueOf(value);
        return text;
    }

    std::string of(const boost::shared_ptr<Light>& light) const {
        if (!light)
            return nothing;
        const auto& color = light->getColor();
        return "light " + std::to_string(static_cast<int>(light->getLightType())) +
               numbers({color[0], color[1], color[2], light->getConstantAttenuation(),
                        light->getLinearAttenuation(), light->getQuadraticAttenuation(),
                        light->getFallOffAngle(), light->getFallOffExponent()});
    }

    std::string of(const boost::shared_ptr<Controller>& controller) const {
        if (!controller)
            return nothing;
        std::string text = "controller of " + of(controller->getSourceGeometry());
        if (const auto& skin = controller->getSkin()) {
            text += " skin " + hashOf(skin->getBindShapeMatrix()) + ' ' +
                    hashOf(skin->getVCount()) + ' ' + hashOf(skin->getV());
            // A save completes a skin that lacks a source that the schema demands with an empty
            // one. The weights are compared influence by influence, since a save gives a joint
            // that stands alone a weight of its own.
            const auto weights = skin->getVertexWeightsInput("WEIGHT");
            for (const auto& stream : skin->getStreams())
                if (stream != weights &&
                    (stream->count > 0 || !stream->data.empty() || !stream->names.empty()))
                    text += " [" + of(*stream) + ']';
        }
        if (const auto& morph = controller->getMorph())
            text += " morph of " + of(morph->getSourceGeometry());
        return text;
    }

    std::string of(const boost::shared_ptr<PhysicsMaterial>& material) const {
        return material ? "physics material" +
                              numbers({material->getRestitution(), material->getStaticFriction(),
                                       material->getDynamicFriction()})
                        : nothing;
    }

    std::string of(const boost::shared_ptr<PhysicsRigidBody>& body) const {
        const auto found = body ? bodies_.find(body.get()) : bodies_.end();
        return found == bodies_.end()
                   ? nothing
                   : "body " + found->second + ' ' + std::to_string(body->isDynamic()) +
                         numbers({body->getMass()});
    }

    std::string of(const boost::shared_ptr<PhysicsModel>& model) const {
        if (!model)
            return nothing;
        std::string text = "physics model";
        for (const auto& body : model->getRigidBodyLibrary())
            text += " [" + of(body) + ']';
        return text;
    }

    std::string of(const boost::shared_ptr<PhysicsRigidConstraint>& constraint) const {
        if (!constraint)
            return nothing;
        std::string text = "constraint " + std::to_string(constraint->isEnabled());
        for (const auto& end : {constraint->getRefAttachment(), constraint->getAttachment()})
            text += " [" + (end ? of(end->getAttachment()) : nothing) + ']';
        return text;
    }

    std::string of(const boost::shared_ptr<PhysicsScene>& physicsScene) const {
        return physicsScene
                   ? "physics scene" +
                         numbers({physicsScene->getGravity()[0], physicsScene->getGravity()[1],
                                  physicsScene->getGravity()[2], physicsScene->getTimeStep()}) +
                         " of " + std::to_string(physicsScene->getInstancedModels().size()) +
                         " models"
                   : nothing;
    }

    /// What the object of an element with this id is.
    std::string ofElement(const XmlElement& element) const {
        const std::string id = element.attribute("id");
        if (element.tag == "node")
            return of(scene_.getNodeByID(id));
        if (element.tag == "visual_scene")
            return scene_.getRoot() ? "the visual scene" : nothing;
        if (element.tag == "geometry")
            return of(scene_.getGeometryManager()->getGeometry(id));
        if (element.tag == "controller")
            return of(scene_.getControllerById(id));
        if (element.tag == "camera")
            return of(scene_.getCameraByID(id));
        if (element.tag == "light")
            return of(scene_.getLightByID(id));
        if (element.tag == "material")
            return of(scene_.getMaterialWithID(id));
        if (element.tag == "effect")
            return ofEffect(id);
        if (element.tag == "image")
            return of(scene_.getImageByID(id));
        // A source of a controller, as the weights of a morph.
        return element.tag;
    }

    /// What a channel's target names: an object by its id, then the elements of its sid path
    /// below it, and the member that its selector picks.
    std::string ofTarget(const std::string& target) const {
        const std::size_t slash = target.find('/');
        const std::size_t idEnd = slash != target.npos ? slash : target.find_first_of(".(");
        const std::string id = target.substr(0, idEnd);
        std::string path =
            idEnd == target.npos ? "" : target.substr(idEnd + (slash != target.npos));
        const XmlElement* element = xml_.byId(id);
        if (!element) {
            // As the reader does, a node may be named by its name.
            const auto node = scene_.getNodeByName(id);
            return node ? of(node) + " by name, " + path : nothing;
        }
        std::string text = ofElement(*element);
        while (!path.empty() && element) {
            const std::size_t end = path.find('/');
            std::string segment = path.substr(0, end);
            path = end == path.npos ? "" : path.substr(end + 1);
            std::string selector;
            if (path.empty() && segment.find_first_of(".(") != segment.npos) {
                selector = segment.substr(segment.find_first_of(".("));
                segment.erase(segment.find_first_of(".("));
            }
            text += " / " + elementNamed(*element, segment, &element) + selector;
        }
        // The optics of a camera are told apart by their values as well.
        if (element && opticsValues.count(element->tag))
            text += valueOf(*element);
        return text;
    }

    /// What the document's scene instances: the visual scene that the reader reads, or else one
    /// in another document, named by its URL, which nothing opens.
    std::string ofInstancedVisualScene() const {
        for (const XmlElement& collada : xml_.root().children)
            for (const XmlElement* scene : childrenOf(&collada, "scene"))
                for (const XmlElement* instance : childrenOf(scene, "instance_visual_scene")) {
                    const std::string url = instance->attribute("url");
                    const XmlElement* element = xml_.byId(url.substr(url.find('#') + 1));
                    if (element && element->tag == "visual_scene")
                        return ofElement(*element);
                    return url.empty() || url[0] == '#' ? nothing : "visual scene in " + url;
                }
        return nothing;
    }

    /// A joint of an IDREF_array is the node of its id, and one of a Name_array the node of its
    /// sid, nearest first below the skeletons or, without them, in the whole tree.
    std::string ofJoint(const std::string& name, bool isId,
                        const std::vector<std::string>& skeletons) const {
        if (isId)
            return of(scene_.getNodeByID(name));
        std::deque<const Node*> queue;
        for (const std::string& skeleton : skeletons)
            if (const auto node = scene_.getNodeByID(skeleton))
                queue.push_back(node.get());
        if (skeletons.empty() && scene_.getRoot())
            queue.push_back(scene_.getRoot().get());
        while (!queue.empty()) {
            const Node* node = queue.front();
            queue.pop_front();
            if (node->getSID() == name)
                return of(node);
            for (const auto& child : node->getChildren())
                queue.push_back(child.get());
        }
        return nothing;
    }

private:
    void place(const Node& node, const std::string& where) {
        places_[&node] = where;
        const auto children = node.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            place(*children[i], where + '/' + std::to_string(i));
    }

    const SceneManager& scene_;
    const Xml& xml_;
    std::map<const Node*, std::string> places_;
    std::map<const PhysicsRigidBody*, std::string> bodies_;
};

/// The ids that the IDREF_array of a source holds.
std::vector<std::string> idsIn(const XmlElement* source) {
    std::vector<std::string> ids;
    if (!source)
        return ids;
    for (const XmlElement& child : source->children)
        if (child.tag == "IDREF_array") {
            std::istringstream words(child.text);
            for (std::string id; words >> id;)
                ids.push_back(id);
        }
    return ids;
}

/// A sampler that names no source cannot be saved, and is left out with its channels.
bool playsSomething(const Sampler& sampler) {
    const auto& inputs = sampler.getInputs();
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const auto& input) { return input.stream; });
}

/// An animation that holds nothing is not saved, as the schema wants something in it.
bool holdsSomething(const Animation& animation) {
    const auto& samplers = animation.getSamplers();
    const auto& children = animation.getChildAnimations();
    return !animation.getStreams().empty() ||
           std::any_of(samplers.begin(), samplers.end(),
                       [](const auto& sampler) { return playsSomething(*sampler); }) ||
           std::any_of(children.begin(), children.end(),
                       [](const auto& child) { return holdsSomething(*child); });
}

/// Those of the animations that a save keeps, which are counted without those that it leaves out.
std::vector<boost::shared_ptr<Animation>>
kept(const std::vector<boost::shared_ptr<Animation>>& animations) {
    std::vector<boost::shared_ptr<Animation>> kept;
    std::copy_if(animations.begin(), animations.end(), std::back_inserter(kept),
                 [](const auto& animation) { return holdsSomething(*animation); });
    return kept;
}

class Collector {
public:
    Collector(const SceneManager& scene, const fs::path& document)
        : scene_(scene), xml_(document), describe_(scene, xml_) {}

    Targets collect() {
        if (scene_.getRoot())
            collect(*scene_.getRoot(), "root");
        collectControllers();
        const auto animations = kept(scene_.getAnimationsLibrary());
        for (std::size_t i = 0; i < animations.size(); ++i)
            collect(*animations[i], "animation " + std::to_string(i));
        collectViews();
        collectPhysics();
        references_["instanced visual scene"] = describe_.ofInstancedVisualScene();
        return std::move(references_);
    }

private:
    void bindings(const InstanceGeometry& instance, const std::string& where) {
        const auto* mesh = dynamic_cast<const Mesh*>(instance.getGeometry().get());
        if (!mesh)
            return;
        const auto materials = instance.getMaterialMap();
        const auto primitives = mesh->getMeshPrimitives();
        for (std::size_t k = 0; k < primitives.size(); ++k) {
            const auto bound = materials.find(primitives[k]->getMaterialSymbol());
            references_[where + " primitive " + std::to_string(k)] =
                describe_.of(bound == materials.end() ? nullptr : bound->second);
        }
    }

    void collect(const Node& node, const std::string& where) {
        const auto geometries = node.getInstancedGeometries();
        for (std::size_t i = 0; i < geometries.size(); ++i) {
            const std::string at = where + " geometry " + std::to_string(i);
            references_[at] = describe_.of(geometries[i]->getGeometry());
            bindings(*geometries[i], at);
        }
        const auto controllers = node.getInstancedControllers();
        for (std::size_t i = 0; i < controllers.size(); ++i) {
            const std::string at = where + " controller " + std::to_string(i);
            const auto& instance = *controllers[i];
            references_[at] = describe_.of(instance.getController());
            if (instance.getInstanceGeometry())
                bindings(*instance.getInstanceGeometry(), at);
            const auto& skeletons = instance.getSkeletons();
            for (std::size_t j = 0; j < skeletons.size(); ++j)
                references_[at + " skeleton " + std::to_string(j)] =
                    describe_.of(scene_.getNodeByID(skeletons[j]));
            const auto& skin =
                instance.getController() ? instance.getController()->getSkin() : nullptr;
            const bool isId = holdsIds(instance.getController());
            if (const auto joints = skin ? skin->getJointsInput("JOINT") : nullptr)
                for (std::size_t j = 0; j < joints->names.size(); ++j)
                    references_[at + " joint " + std::to_string(j)] =
                        describe_.ofJoint(joints->names[j], isId, skeletons);
        }
        const auto cameras = node.getCameraInstances();
        for (std::size_t i = 0; i < cameras.size(); ++i)
            references_[where + " camera " + std::to_string(i)] =
                describe_.of(cameras[i]->getCamera());
        const auto lights = node.getInstancedLights();
        for (std::size_t i = 0; i < lights.size(); ++i)
            references_[where + " light " + std::to_string(i)] = describe_.of(lights[i]);
        const auto children = node.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            collect(*children[i], where + '/' + std::to_string(i));
    }

    /// Whether the joints of a skin are ids, as the document says. The stream of joints marks it
    /// too, but the check reads the document, so as not to lean on what the reader made of it.
    bool holdsIds(const boost::shared_ptr<Controller>& controller) const {
        const XmlElement* element = controller ? xml_.byId(controller->getID()) : nullptr;
        for (const XmlElement* skin : childrenOf(element, "skin"))
            for (const XmlElement* joints : childrenOf(skin, "joints"))
                for (const XmlElement* input : childrenOf(joints, "input"))
                    if (input->attribute("semantic") == "JOINT") {
                        const std::string source = input->attribute("source");
                        return !childrenOf(xml_.byId(source.substr(source.find('#') + 1)),
                                           "IDREF_array")
                                    .empty();
                    }
        return false;
    }

    /// The joint and the weight of each influence on each vertex, which the skin keeps by the
    /// offsets of the document's inputs.
    std::string influencesOf(const Controller& controller) const {
        const auto& skin = controller.getSkin();
        const XmlElement* element = xml_.byId(controller.getID());
        std::map<std::string, std::size_t> offsets;
        std::size_t stride = 1;
        for (const XmlElement* skinElement : childrenOf(element, "skin"))
            for (const XmlElement* weights : childrenOf(skinElement, "vertex_weights"))
                for (const XmlElement* input : childrenOf(weights, "input")) {
                    const std::size_t offset = std::stoul("0" + input->attribute("offset"));
                    offsets.emplace(input->attribute("semantic"), offset);
                    stride = std::max(stride, offset + 1);
                }
        const auto weights = skin->getVertexWeightsInput("WEIGHT");
        const auto& v = skin->getV();
        std::string text;
        std::size_t at = 0;
        for (const unsigned count : skin->getVCount()) {
            text += '[';
            for (unsigned i = 0; i < count; ++i, at += stride) {
                const auto value = [&](const char* semantic) -> long {
                    const auto offset = offsets.find(semantic);
                    return offset == offsets.end() || at + offset->second >= v.size()
                               ? -1
                               : v[at + offset->second];
                };
                // A joint that stands alone is a whole influence.
                const long joint = value("JOINT");
                const long weight = value("WEIGHT");
                text += ' ' + std::to_string(joint) + ':' +
                        (weights && weight >= 0 && weight < static_cast<long>(weights->data.size())
                             ? std::to_string(weights->data[weight])
                         : joint >= 0 ? "1.000000"
                                      : "none");
            }
            text += " ]";
        }
        return text;
    }

    void collectControllers() {
        const auto controllers = scene_.getControllersLibrary();
        for (std::size_t c = 0; c < controllers.size(); ++c) {
            const std::string at = "controller " + std::to_string(c);
            references_[at + " source"] = describe_.of(controllers[c]->getSourceGeometry());
            if (controllers[c]->getSkin())
                references_[at + " influences"] = influencesOf(*controllers[c]);
            // The targets of a morph are read from the document, not from the scene's morph, so
            // that the check does not lean on what the reader made of them.
            if (const XmlElement* element = xml_.byId(controllers[c]->getID()))
                for (const XmlElement& child : element->children)
                    if (child.tag == "morph")
                        collectMorph(child, at);
        }
    }

    void collectMorph(const XmlElement& morph, const std::string& at) {
        for (const XmlElement& targets : morph.children)
            if (targets.tag == "targets")
                for (const XmlElement& input : targets.children)
                    if (input.attribute("semantic") == "MORPH_TARGET") {
                        const std::string source = input.attribute("source");
                        const auto ids = idsIn(xml_.byId(source.substr(source.find('#') + 1)));
                        for (std::size_t t = 0; t < ids.size(); ++t)
                            references_[at + " morph target " + std::to_string(t)] =
                                describe_.of(scene_.getGeometryManager()->getGeometry(ids[t]));
                    }
    }

    void collect(const Animation& animation, const std::string& where) {
        std::size_t k = 0;
        for (const auto& [sampler, target] : animation.getChannelArray())
            if (playsSomething(*sampler))
                references_[where + " channel " + std::to_string(k++)] = describe_.ofTarget(target);
        const auto children = kept(animation.getChildAnimations());
        for (std::size_t i = 0; i < children.size(); ++i)
            collect(*children[i], where + '/' + std::to_string(i));
    }

    /// The nodes that are on a layer.
    std::string layer(const std::string& name) const {
        std::string nodes;
        std::function<void(const Node&)> visit = [&](const Node& node) {
            if (node.getLayersNames().count(name))
                nodes += ' ' + describe_.of(&node);
            for (const auto& child : node.getChildren())
                visit(*child);
        };
        if (scene_.getRoot())
            visit(*scene_.getRoot());
        return nodes.empty() ? nothing : "layer of" + nodes;
    }

    void collectViews() {
        for (unsigned e = 0; e < scene_.getEvaluatorsCount(); ++e) {
            const auto evaluator = scene_.getEvaluatorAt(e);
            for (unsigned r = 0; r < evaluator->getRendersCount(); ++r) {
                const auto render = evaluator->getRenderAt(r);
                const std::string at =
                    "evaluator " + std::to_string(e) + " render " + std::to_string(r);
                references_[at + " camera"] = describe_.of(render->getCameraNode());
                if (render->getMaterial())
                    references_[at + " material"] = describe_.of(render->getMaterial());
                std::size_t l = 0;
                for (const std::string& name : render->getLayers())
                    references_[at + " layer " + std::to_string(l++)] = layer(name);
            }
        }
        if (scene_.getSurrounding())
            references_["surrounding"] = describe_.of(scene_.getSurrounding());
        std::size_t m = 0;
        for (const auto& material : scene_.getMaterialList())
            if (material->getMaterialID() != "defaultMaterial")
                references_["material " + std::to_string(m++)] = describe_.of(material);
    }

    void collectPhysics() {
        const auto models = scene_.getPhysicsModelLibrary();
        for (std::size_t m = 0; m < models.size(); ++m) {
            const auto bodies = models[m]->getRigidBodyLibrary();
            for (std::size_t b = 0; b < bodies.size(); ++b) {
                const std::string at = "model " + std::to_string(m) + " body " + std::to_string(b);
                references_[at + " material"] = describe_.of(bodies[b]->getPhysicsMaterial());
                const auto shapes = bodies[b]->getShapesLibrary();
                for (std::size_t s = 0; s < shapes.size(); ++s) {
                    const std::string shape = at + " shape " + std::to_string(s);
                    if (const auto& instance = shapes[s]->getInstanceGeometry())
                        references_[shape + " geometry"] = describe_.of(instance->getGeometry());
                    references_[shape + " material"] =
                        describe_.of(shapes[s]->getPhysicsMaterial());
                }
            }
            const auto constraints = models[m]->getRigidConstraintLibrary();
            for (std::size_t k = 0; k < constraints.size(); ++k)
                references_["model " + std::to_string(m) + " constraint " + std::to_string(k)] =
                    describe_.of(constraints[k]);
        }
        const auto physicsScenes = scene_.getPhysicsSceneLibrary();
        for (std::size_t p = 0; p < physicsScenes.size(); ++p) {
            const auto instances = physicsScenes[p]->getInstancedModels();
            for (std::size_t i = 0; i < instances.size(); ++i) {
                const std::string at =
                    "physics scene " + std::to_string(p) + " model " + std::to_string(i);
                references_[at] = describe_.of(instances[i]->getPhysicsModel());
                const auto bodies = instances[i]->getInstancedRigidBodies();
                for (std::size_t b = 0; b < bodies.size(); ++b) {
                    references_[at + " body " + std::to_string(b)] =
                        describe_.of(bodies[b]->getBody());
                    references_[at + " body " + std::to_string(b) + " target"] =
                        describe_.of(bodies[b]->getTarget());
                }
                const auto constraints = instances[i]->getInstancedRigidConstraint();
                for (std::size_t k = 0; k < constraints.size(); ++k)
                    references_[at + " constraint " + std::to_string(k)] =
                        describe_.of(constraints[k]->getConstraint());
            }
        }
        const auto simulated = scene_.getInstancedPhysicsScenes();
        for (std::size_t i = 0; i < simulated.size(); ++i)
            references_["simulated " + std::to_string(i)] = describe_.of(simulated[i]);
    }

    const SceneManager& scene_;
    const Xml xml_;
    const Descriptions describe_;
    Targets references_;
};

Targets referencesOf(const Scene& scene, const fs::path& document) {
    return Collector(*scene, document).collect();
}

/// What a reference names in these references.
std::string namedIn(const Targets& references, const std::string& where) {
    const auto found = references.find(where);
    return found == references.end() ? "no such reference" : found->second;
}

/// The references of `before` that name another object in `after`. One that named nothing may be
/// gone.
std::vector<std::string> changedReferences(const Targets& before, const Targets& after) {
    std::vector<std::string> changed;
    for (const auto& [where, named] : before)
        if (namedIn(after, where) != named && (named != nothing || after.count(where) != 0))
            changed.push_back(where);
    return changed;
}

class References : public DocumentTest, public testing::WithParamInterface<fs::path> {};

TEST_P(References, NameTheSameObjectsAfterASaveInEveryFormat) {
    const Scene scene = load(GetParam());
    const Targets before = referencesOf(scene, GetParam());
    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        const fs::path saved =
            folder / ("saved-" + std::to_string(static_cast<int>(format)) + ".dae");
        ASSERT_TRUE(save(scene, saved, format));
        const Targets after = referencesOf(load(saved), saved);
        for (const std::string& where : changedReferences(before, after))
            ADD_FAILURE() << where << "\n  named: " << before.at(where)
                          << "\n  names: " << namedIn(after, where);
    }
}

class ReferenceCheck : public DocumentTest {};

TEST_F(ReferenceCheck, FindsAReferenceThatNamesAnotherObject) {
    // Without this, a check that finds every reference alike would pass the test above.
    const Scene scene = load(workshopFile);
    const Targets before = referencesOf(scene, workshopFile);
    ASSERT_TRUE(save(scene, folder / "saved.dae"));
    std::string text = contentsOf(folder / "saved.dae");
    // The shape of the rigid body names the mesh in place of its convex hull.
    const std::string hull = R"(<instance_geometry url="#hull"/>)";
    ASSERT_NE(text.find(hull), text.npos);
    text.replace(text.find(hull), hull.size(), R"(<instance_geometry url="#tôle__1_"/>)");
    const fs::path edited = folder.write("edited.dae", text);
    const Targets after = referencesOf(load(edited), edited);
    EXPECT_THAT(changedReferences(before, after),
                testing::ElementsAre("model 0 body 1 shape 0 geometry"));
}

std::string testNameOf(const fs::path& document) {
    std::string name = document.parent_path().filename().string() + '_' + document.stem().string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Documents, References, testing::ValuesIn(givenDocuments()),
                         [](const auto& info) { return testNameOf(info.param); });

} // namespace
} // namespace kestrane::test
