#pragma once

#include <kestrane/scene/Export.h>

#include <boost/shared_ptr.hpp>

namespace kestrane::core::event {
class EventManager;
}

namespace kestrane::scene {

class Animation;
class AnimationManager;
class Camera;
class CameraInstance;
class Controller;
class ConvexMesh;
class Effect;
class Evaluator;
class GeometryManager;
class IGeometry;
class Image;
class IMeshPrimitive;
class InstanceController;
class InstanceGeometry;
class IPhysicsShape;
class ISceneController;
class ISceneReader;
class ISceneWriter;
class ITransformation;
class LayerManager;
class Light;
class Material;
class MaterialParameter;
class Mesh;
class Morph;
class Node;
class Octree;
class PhysicsAttachment;
class PhysicsInstanceModel;
class PhysicsInstanceRigidBody;
class PhysicsInstanceRigidConstraint;
class PhysicsMaterial;
class PhysicsModel;
class PhysicsRigidBody;
class PhysicsRigidConstraint;
class PhysicsScene;
class PhysicsShape;
class PolygonMeshPrimitive;
class Ray;
class Render;
class Sampler;
class SceneManager;
class Skin;
class TransformationLookAt;
class TransformationMatrix;
class TransformationRotate;
class TransformationScale;
class TransformationSkew;
class TransformationTranslate;
class TriangleMeshPrimitive;
struct Stream;
struct StreamMapping;

namespace detail {
class Outbox;
class UpdateLoop;
struct NodeData;
struct SceneData;
} // namespace detail

} // namespace kestrane::scene
