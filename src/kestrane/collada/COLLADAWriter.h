#pragma once

#include <kestrane/collada/Export.h>
#include <kestrane/collada/Forward.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/scene/ISceneWriter.h>

#include <memory>
#include <string>
#include <unordered_set>

namespace kestrane::collada {

namespace io {
class FileReplacement;
}

/// Saves a scene as a COLLADA 1.4.1 document.
///
/// Owned by the host, and used by one thread at a time; different writers may work at once. It
/// takes no lock on the scene: hold a scene::SceneLock to save one that is being updated. What
/// cannot be saved is reported in "COLLADASupport.log" and on the console.
class KESTRANE_COLLADA_API COLLADAWriter : public scene::ISceneWriter {
public:
    /// Where the float arrays go. All but the first put each into a side file, in a folder that has
    /// the document's name without its extension.
    enum class FloatArrayFormat {
        Inline = 0,
        Uncompressed = 1,
        BestSpeed = 2,
        BestCompression = 3
    };

    /// Writes nothing yet.
    COLLADAWriter(std::string fileName, FloatArrayFormat format);

    /// Writes one whole document, and leaves the process in the "C" locale. A stream without an id
    /// is given one; nothing else of the scene changes. `flags` means nothing here.
    ///
    /// False when there is no scene or the document cannot be written. Throws when a side file or
    /// its folder cannot be written, and when nodes or animations are nested too deeply to be
    /// loaded again. Either way, the document and the side files that were there stay as they were.
    bool saveScene(boost::shared_ptr<scene::SceneManager> sceneManager, unsigned flags) override;

    virtual ~COLLADAWriter();

    COLLADAWriter(const COLLADAWriter&) = delete;
    COLLADAWriter& operator=(const COLLADAWriter&) = delete;

protected:
    using Manager = Shared<scene::SceneManager>;

    /// "KRIW" and the next number that gives an id which the scene does not have.
    std::string generateID();

    /// The name of a component of a position (kind 0), a colour (1) or a texture coordinate (2), or
    /// "-" when there is no such component.
    std::string generateAccessorString(int kind, int index);

    bool isTargeted(const std::vector<std::string>& targets, const std::string& id);

    // The stages of saveScene(), each in its file in writer/. They add to the document in memory.

    void writeAsset(const Manager& manager);
    void writeLibraryImages(const Manager& manager);
    void writeLibraryEffects(const Manager& manager);
    void writeLibraryMaterials(const Manager& manager);

    void writeLibraryGeometries(const Manager& manager);
    void writeGeometryConvexMesh(const Shared<scene::IGeometry>& geometry, daeElement* parent);
    void writeGeometryMesh(const Shared<scene::Mesh>& mesh, daeElement* parent);
    void writeGeometrySpline(const Shared<scene::IGeometry>& geometry, daeElement* parent);

    void writeLibraryCameras(const Manager& manager);
    void writeLibraryLights(const Manager& manager);

    void writeLibraryVisualScenes(const Manager& manager);
    void writeSceneEvaluator(const Manager& manager, const Shared<scene::Evaluator>& evaluator,
                             daeElement* parent);
    void writeSceneNode(const Manager& manager, const Shared<scene::Node>& node,
                        daeElement* parent);
    std::string composeLayersAttribute(const Manager& manager, const Shared<scene::Node>& node);
    void writeNodeTransformations(const Manager& manager, const Shared<scene::Node>& node,
                                  daeElement* element);
    void writeNodeInstanceGeometry(const Shared<scene::Node>& node, daeElement* element);
    void writeNodeInstanceCamera(const Manager& manager, const Shared<scene::Node>& node,
                                 daeElement* element);
    void writeNodeInstanceController(const Manager& manager, const Shared<scene::Node>& node,
                                     daeElement* element);
    void writeNodeInstanceLight(const Shared<scene::Node>& node, daeElement* element);

    void writeLibraryPhysicsMaterials(const Manager& manager);
    void writeLibraryPhysicsModels(const Manager& manager);
    void writePhysicsShapes(daeElement* parent, const SharedList<scene::PhysicsShape>& shapes);
    void writeLibraryPhysicsScenes(const Manager& manager);

    void writeLibraryAnimations(const Manager& manager);

    void writeLibraryControllers(const Manager& manager);
    void writeControllerSkin(const Manager& manager, dom::domController* parent,
                             const Shared<scene::Skin>& skin);
    void writeControllerMorph(const Manager& manager, dom::domController* parent,
                              const Shared<scene::Morph>& morph);

private:
    void writeDocument(const Manager& manager);
    void writeScene(const Manager& manager);
    void startAfresh();
    daeElement* addLibrary(const char* name);

    /// One `<source>` for each stream.
    void writeStreams(const SharedList<scene::Stream>& streams, daeElement* parent);
    /// The id that the stream's array was read with, unless another array has it, or a new one.
    std::string arrayIDFor(const scene::Stream& stream);
    void writeFloatArray(const std::vector<float>& floats, const std::string& id,
                         daeElement* source);
    /// A `<source>` without values, of one parameter, for an input that the schema demands. Its id.
    std::string writeEmptySource(daeElement* parent, const char* parameter, const char* type,
                                 int stride);
    /// A `<source>` of a weight of 1 for each joint of the skin's weights, for a skin that has
    /// none. Its id. Counts it among the `sources` of the skin.
    std::string writeWeightsOfOne(const scene::Skin& skin, daeElement* parent,
                                  std::size_t& sources);

    void writePrimitive(const scene::IMeshPrimitive& primitive, const std::string& verticesID,
                        daeElement* parent);
    void writeAnimation(const scene::Animation& animation, daeElement* parent);
    void writeRigidBody(const scene::PhysicsRigidBody& body, daeElement* parent);
    void writeMaterialOfBody(const Shared<scene::PhysicsMaterial>& material, daeElement* parent);

    core::logger::Logger logger_;
    int idCounter_ = 0;
    std::string fileName_;
    FloatArrayFormat format_;

    /// Null when the file name is unusable.
    std::unique_ptr<io::Document> document_;

    // What belongs to the save that is under way.
    std::unique_ptr<io::FileReplacement> files_;
    std::unordered_set<const scene::PhysicsMaterial*> libraryPhysicsMaterials_;
    std::unordered_set<std::string> arrayIDs_;
    /// The id of the visual scene that was written, empty when there was none to write.
    std::string visualSceneID_;
};

} // namespace kestrane::collada
