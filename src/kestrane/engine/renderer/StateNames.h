#pragma once

/// The names of the renderers' state values, each with the type that it takes.
namespace kestrane::engine::renderer::states {

// Both renderers.
inline constexpr char frustumCulling[] = "frustumCulling"; ///< bool
inline constexpr char position[] = "position";             ///< Eigen::Vector2i, in pixels
inline constexpr char size[] = "size";                     ///< Eigen::Vector2i, in pixels

// The scene renderer.
inline constexpr char drawBV[] = "drawBV";                         ///< bool
inline constexpr char drawSkeletonJoints[] = "drawSkeletonJoints"; ///< bool
inline constexpr char drawSurrounding[] = "drawSurrounding";       ///< bool
inline constexpr char highlight[] = "highlight";                   ///< bool
inline constexpr char pointSize[] = "pointSize";                   ///< float
inline constexpr char pointSmooth[] = "pointSmooth";               ///< bool
inline constexpr char wireframe[] = "wireframe";                   ///< bool

// The depth renderer.
inline constexpr char material[] = "material"; ///< boost::shared_ptr<fx::FXMaterial>
inline constexpr char shade[] = "shade";       ///< bool

} // namespace kestrane::engine::renderer::states
