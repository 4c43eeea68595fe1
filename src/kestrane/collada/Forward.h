#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/shared_ptr.hpp>

#include <vector>

// The types of collada-dom that the reader and the writer name. A host needs none of its headers.

class daeElement;

template <typename T>
class daeSmartRef;

template <typename T>
class daeTArray;

namespace ColladaDOM141 {
class domAnimation;
class domAsset;
class domBind_material;
class domCamera;
class domController;
class domConvex_mesh;
class domGeometry;
class domInstance_camera;
class domInstance_controller;
class domInstance_effect;
class domInstance_geometry;
class domInstance_light;
class domInstance_node;
class domInstance_physics_model;
class domInstance_rigid_constraint;
class domInstanceWithExtra;
class domLibrary_animations;
class domLibrary_cameras;
class domLibrary_controllers;
class domLibrary_effects;
class domLibrary_images;
class domLibrary_lights;
class domLibrary_materials;
class domLibrary_physics_materials;
class domLibrary_physics_models;
class domLibrary_physics_scenes;
class domLight;
class domLookat;
class domMaterial;
class domMatrix;
class domMesh;
class domMorph;
class domNode;
class domPhysics_material;
class domPolygons;
class domPolylist;
class domRigid_body;
class domRigid_constraint;
class domRotate;
class domSampler;
class domScale;
class domSkew;
class domSkin;
class domSource;
class domSpline;
class domTranslate;
class domTriangles;
class domVertices;
class domVisual_scene;
} // namespace ColladaDOM141

namespace kestrane::collada {

namespace dom = ColladaDOM141;

namespace io {
class Document;
} // namespace io

template <typename T>
using Shared = boost::shared_ptr<T>;

template <typename T>
using SharedList = std::vector<Shared<T>>;

template <typename T>
using ElementList = daeTArray<daeSmartRef<T>>;

} // namespace kestrane::collada
