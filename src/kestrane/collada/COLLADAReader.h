#pragma once

#include <kestrane/collada/Export.h>
#include <kestrane/collada/Forward.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/scene/ISceneReader.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace kestrane::collada {

/// Loads a COLLADA 1.4 document into a scene.
///
/// Owned by the host, and used by one thread at a time; different readers may work at once. The
/// scene does not depend on the reader once it is loaded. What cannot be read is left out, and
/// reported in "COLLADASupport.log" and on the console.
class KESTRANE_COLLADA_API COLLADAReader : public scene::ISceneReader {
public:
    /// Reads the document. If it cannot, that is logged and loadScene() fails.
    explicit COLLADAReader(std::string fileName);

    /// Replaces the libraries and the tree of the scene, and adds a camera if there is none. Leaves
    /// the process in the "C" locale.
    ///
    /// False, with the scene untouched, without a document that has exactly one `<scene>`. Throws
    /// when a side file is corrupt; the libraries that were read before it stay in the scene.
    bool loadScene(boost::shared_ptr<scene::SceneManager> sceneManager) override;

    virtual ~COLLADAReader();

    COLLADAReader(const COLLADAReader&) = delete;
    COLLADAReader& operator=(const COLLADAReader&) = delete;

    /// The geometries of the document alone. Empty without a document.
    boost::shared_ptr<scene::GeometryManager> loadGeometry();

protected:
    using Manager = Shared<scene::SceneManager>;

    /// "KRI" and the next number that gives an id which the document does not have.
    std::string generateID();

    // The stages of loadScene(), each in its file in reader/. A library may be null; a stage reads
    // it and every later library of its kind, so loadScene() gives it the first, and of records
    // with one id it keeps the first. References are looked up in `manager`, and give an empty
    // pointer when they name nothing. Where collada-dom's
    // type of an element is a nested class, the element is passed as a daeElement.

    void processAsset(dom::domAsset* asset, const Manager& manager);

    // Images, effects and materials

    SharedList<scene::Image> processLibraryImages(dom::domLibrary_images* library);
    SharedList<scene::Effect> processLibraryEffects(dom::domLibrary_effects* library);
    Shared<scene::Effect> inEffectLibrary(const SharedList<scene::Effect>& effects,
                                          const std::string& filename);
    SharedList<scene::Material> processLibraryMaterials(dom::domLibrary_materials* library);
    SharedList<scene::MaterialParameter>
    processMaterialParameters(dom::domInstance_effect* instance);
    Shared<scene::InstanceGeometry>
    assembleInstanceGeometry(const Shared<scene::IGeometry>& geometry,
                             dom::domBind_material* binding, const Manager& manager);

    // Geometries

    Shared<scene::IGeometry> loadGeometry(dom::domGeometry* geometry);
    Shared<scene::IGeometry> loadGeometryMesh(dom::domMesh* element, const std::string& id,
                                              const std::string& name);
    Shared<scene::IGeometry>
    loadGeometryConvexMesh(dom::domConvex_mesh* element, const std::string& id,
                           const std::string& name,
                           const Shared<scene::GeometryManager>& geometries);
    Shared<scene::IGeometry> loadGeometrySpline(dom::domSpline* element, const std::string& id,
                                                const std::string& name);
    SharedList<scene::Stream> processMeshStreams(const ElementList<dom::domSource>& sources);
    std::vector<scene::StreamMapping> processMeshVertices(const Shared<scene::Mesh>& mesh,
                                                          dom::domVertices* vertices);
    Shared<scene::TriangleMeshPrimitive> processMeshTriangles(const Shared<scene::Mesh>& mesh,
                                                              dom::domTriangles* triangles);
    Shared<scene::PolygonMeshPrimitive> processMeshPolygons(const Shared<scene::Mesh>& mesh,
                                                            dom::domPolygons* polygons);
    Shared<scene::PolygonMeshPrimitive> processMeshPolygonsList(const Shared<scene::Mesh>& mesh,
                                                                dom::domPolylist* polylist);
    daeSmartRef<dom::domSource> getSourceWithID(const std::string* id,
                                                const ElementList<dom::domSource>& sources);

    // The visual scene and its nodes

    void processVisualScene(dom::domVisual_scene* visualScene, const Manager& manager);
    Shared<scene::Evaluator> processEvaluatorScene(daeElement* evaluateScene,
                                                   const Manager& manager);
    Shared<scene::Node> processNode(dom::domNode* element, const Manager& manager);
    Shared<scene::TransformationLookAt> processNodeTransformLookat(dom::domLookat* element);
    Shared<scene::TransformationMatrix> processNodeTransformMatrix(dom::domMatrix* element);
    Shared<scene::TransformationRotate> processNodeTransformRotate(dom::domRotate* element);
    Shared<scene::TransformationScale> processNodeTransformScale(dom::domScale* element);
    Shared<scene::TransformationSkew> processNodeTransformSkew(dom::domSkew* element);
    Shared<scene::TransformationTranslate>
    processNodeTransformTranslate(dom::domTranslate* element);
    void processNodeInstanceCamera(dom::domInstance_camera* instance,
                                   const Shared<scene::Node>& node, const Manager& manager);
    Shared<scene::InstanceController>
    processNodeInstanceController(dom::domInstance_controller* instance, const Manager& manager);
    Shared<scene::InstanceGeometry> processNodeInstanceGeometry(dom::domInstance_geometry* instance,
                                                                const Manager& manager);
    Shared<scene::Light> processNodeInstanceLight(dom::domInstance_light* instance,
                                                  const Manager& manager);
    void processNodeInstanceNode(dom::domInstance_node* instance);

    // Cameras and lights

    SharedList<scene::Camera> processLibraryCameras(dom::domLibrary_cameras* library,
                                                    const Manager& manager);
    Shared<scene::Camera> processCameraPerspective(daeElement* perspective, dom::domCamera* camera,
                                                   const Manager& manager);
    Shared<scene::Camera> processCameraOrthographic(daeElement* orthographic,
                                                    dom::domCamera* camera, const Manager& manager);
    SharedList<scene::Light> processLibraryLights(dom::domLibrary_lights* library,
                                                  const Manager& manager);
    Shared<scene::Light> processLightAmbient(daeElement* ambient, dom::domLight* light,
                                             const Manager& manager);
    Shared<scene::Light> processLightDirectional(daeElement* directional, dom::domLight* light,
                                                 const Manager& manager);
    Shared<scene::Light> processLightPoint(daeElement* point, dom::domLight* light,
                                           const Manager& manager);
    Shared<scene::Light> processLightSpot(daeElement* spot, dom::domLight* light,
                                          const Manager& manager);

    // Animations and controllers

    SharedList<scene::Animation> processLibraryAnimations(dom::domLibrary_animations* library,
                                                          const Manager& manager);
    Shared<scene::Animation> processAnimation(dom::domAnimation* element, const Manager& manager);
    SharedList<scene::Sampler> processSamplers(const ElementList<dom::domSampler>& elements,
                                               const Shared<scene::Animation>& animation);
    SharedList<scene::Controller> processLibraryControllers(dom::domLibrary_controllers* library,
                                                            const Manager& manager);
    Shared<scene::Controller> processController(dom::domController* element,
                                                const Manager& manager);
    Shared<scene::Skin> processSkin(dom::domSkin* element, const Manager& manager);
    Shared<scene::Morph> processMorph(dom::domMorph* element, const Manager& manager);

    // Physics

    SharedList<scene::PhysicsMaterial>
    processLibraryPhysicsMaterials(dom::domLibrary_physics_materials* library);
    Shared<scene::PhysicsMaterial> processPhysicsMaterial(dom::domPhysics_material* element);
    SharedList<scene::PhysicsModel>
    processLibraryPhysicsModels(dom::domLibrary_physics_models* library, const Manager& manager);
    Shared<scene::PhysicsRigidBody> processPhysicsRigidBody(dom::domRigid_body* element,
                                                            const Manager& manager);
    Shared<scene::PhysicsShape> processPhysicsRigidBodyShape(daeElement* shape,
                                                             const Manager& manager);
    Shared<scene::PhysicsRigidConstraint>
    processPhysicsRigidConstraint(dom::domRigid_constraint* element,
                                  const Shared<scene::PhysicsModel>& model);
    SharedList<scene::PhysicsScene>
    processLibraryPhysicsScenes(dom::domLibrary_physics_scenes* library, const Manager& manager);
    Shared<scene::PhysicsInstanceRigidConstraint>
    processInstancedRigidConstraint(dom::domInstance_rigid_constraint* element,
                                    const Shared<scene::PhysicsModel>& model);
    SharedList<scene::PhysicsScene>
    processInstancedPhysicsSceneArray(const ElementList<dom::domInstanceWithExtra>& instances,
                                      const Manager& manager);

    int idCounter = 0;

    /// From the id of an `<effect>` to the id of the scene's effect that stands for it.
    std::map<std::string, std::string> effectMapping;

private:
    std::string idOrGenerated(const char* id);
    Shared<scene::Material> processMaterial(dom::domMaterial& element, const std::string& effectID);
    bool readSideFileOf(dom::domSource& source, scene::Stream& stream);
    void addPrimitive(const Shared<scene::Mesh>& mesh, daeElement& element);
    Shared<scene::ITransformation> processNodeTransform(daeElement& element);
    void processNodeInstances(dom::domNode& element, const Shared<scene::Node>& node,
                              const Manager& manager);
    Shared<scene::PhysicsInstanceModel>
    processInstancedModel(dom::domInstance_physics_model& element, const Manager& manager);

    /// From a `<mesh>` or a `<convex_mesh>`.
    template <typename Element>
    void fillMesh(const Shared<scene::Mesh>& mesh, Element& element);

    /// The material of a rigid body or a shape.
    template <typename Element>
    Shared<scene::PhysicsMaterial> physicsMaterialOf(Element& element, const Manager& manager);

    /// What a load finds once for each geometry that nodes instance.
    struct GeometryUse {
        std::set<std::string> symbols; ///< Of the primitives' materials.

        /// The instance that binds the default material to every symbol, which the nodes that
        /// bind none share. A node that binds one later is given a copy of its own.
        Shared<scene::InstanceGeometry> withDefaultMaterial;
    };

    GeometryUse& useOf(const Shared<scene::IGeometry>& geometry);

    core::logger::Logger logger_;
    std::string fileName_;
    std::unique_ptr<io::Document> document_;
    std::map<Shared<scene::IGeometry>, GeometryUse> geometryUses_;
};

} // namespace kestrane::collada
