#pragma once

/// The names of all events. Each comment gives the arguments of the payload, in order.
namespace kestrane::core::event::names {

// The event system

/// Not an event: a listener of this type receives every event.
inline constexpr char any[] = "*";
/// Host name. Makes the manager connect to that host.
inline constexpr char addNetworkClient[] = "addNetworkClient";

// Changes to the scene

/// "NodeAdded" or "NodeRemoved", parent node ID, child node ID.
inline constexpr char sceneTopologyUpdate[] = "SceneTopologyUpdate";
/// "MaterialList", when effects or materials were added.
inline constexpr char sceneUpdate[] = "SceneUpdate";
/// SID of the camera instance.
inline constexpr char sceneNewCamera[] = "SceneNewCamera";
/// No payload.
inline constexpr char sceneSurroundingUpdate[] = "SceneSurroundingUpdate";
/// Camera ID.
inline constexpr char cameraUpdated[] = "CameraUpdated";
/// Light ID.
inline constexpr char lightUpdated[] = "LightUpdated";
/// Geometry ID.
inline constexpr char geometryTopologyUpdate[] = "GeometryTopologyUpdate";
/// Node ID, local transform as Matrix::toEventDataString() writes it.
inline constexpr char nodeTransformationUpdate[] = "NodeTransformationUpdate";
/// Node ID, layer name.
inline constexpr char nodeAddedLayer[] = "NodeAddedLayer";
/// Node ID, layer name.
inline constexpr char nodeRemovedLayer[] = "NodeRemovedLayer";
/// Node ID, light ID.
inline constexpr char nodeAddedLight[] = "NodeAddedLight";
/// Node ID, geometry index, primitive index, material ID.
inline constexpr char nodeMaterialChanged[] = "NodeMaterialChanged";
/// No payload. Releases the staged changes to the render thread.
inline constexpr char syncScene[] = "SyncScene";

// Effects and materials

/// Material ID, parameter name, value (numbers separated by blanks, or a texture file).
inline constexpr char changeMaterialParameter[] = "ChangeMaterialParameter";
/// Effect ID.
inline constexpr char effectReloaded[] = "EffectReloaded";
/// Material ID, technique name.
inline constexpr char materialTechniqueChanged[] = "L_MaterialTechniqueChanged";
/// Material ID, parameter name, value, type name.
inline constexpr char materialParameterUpdated[] = "L_MaterialParameterUpdated";

// Drawing

/// No payload. The render thread has taken in the whole scene.
inline constexpr char sceneAttached[] = "SceneAttached";
/// ID of the camera instance.
inline constexpr char activeCamera[] = "ActiveCamera";
/// No payload. Asks the host to draw again.
inline constexpr char updateViews[] = "UpdateViews";
/// Text for the user, screen x, screen y.
inline constexpr char displayMessageAt[] = "DisplayMessageAt";
/// No payload.
inline constexpr char newLayout[] = "NewLayout";

// Picking and editing

/// The answer to a pick; docs/events.md lists its arguments.
inline constexpr char objectPicked[] = "ObjectPicked";
/// Node ID, optional tag that says who asks.
inline constexpr char selectObject[] = "SelectObject";
/// Node ID, tag. Empty when nothing is selected.
inline constexpr char objectSelected[] = "ObjectSelected";
/// Material ID. Empty when there is none.
inline constexpr char materialSelected[] = "MaterialSelected";
/// "translation", "rotation" or "ruler". Any other word switches them all off.
inline constexpr char setManipulator[] = "SetManipulator";
/// "object" for the node's own axes. Any other word selects the world's.
inline constexpr char setManipulatorMode[] = "SetManipulatorMode";
/// Node ID, the whole drag as three numbers separated by blanks.
inline constexpr char translationAction[] = "TranslationAction";
/// Node ID, the whole drag as a 3x3 matrix: nine numbers, column by column.
inline constexpr char rotationAction[] = "RotationAction";
/// The distance that the ruler measured.
inline constexpr char measurementDistance[] = "MeasurementDistance";

} // namespace kestrane::core::event::names

/// Words with a fixed meaning as an argument of a payload.
namespace kestrane::core::event::arguments {

/// Of "SceneTopologyUpdate".
inline constexpr char nodeAdded[] = "NodeAdded";
inline constexpr char nodeRemoved[] = "NodeRemoved";

/// Of "SceneUpdate".
inline constexpr char materialList[] = "MaterialList";

/// Of "SetManipulator".
inline constexpr char translation[] = "translation";
inline constexpr char rotation[] = "rotation";
inline constexpr char ruler[] = "ruler";

/// Of "SetManipulatorMode".
inline constexpr char object[] = "object";

/// Of "ObjectPicked": the purpose of a pick whose answer becomes the selection.
inline constexpr char selection[] = "selection";

} // namespace kestrane::core::event::arguments
