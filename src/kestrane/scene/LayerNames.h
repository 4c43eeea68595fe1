#pragma once

/// The layers that have a meaning to the engine. Hosts are free to add others.
namespace kestrane::scene::layers {

/// Neither drawn nor picked, and casts no shadow. This holds for the node's whole subtree.
inline constexpr const char* hidden = "hidden";

/// Drawn after the opaque nodes.
inline constexpr const char* transparent = "transparent";

/// Drawn last, on top of everything else.
inline constexpr const char* postRender = "post_render";

/// Drawn into the shadow maps.
inline constexpr const char* castShadow = "cast_shadow";

/// Highlighted as the selection.
inline constexpr const char* selected = "selected";

/// Drawn by the gizmo renderer.
inline constexpr const char* gizmos = "gizmos";

/// Drawn by the gizmo renderer's pick pass.
inline constexpr const char* pick = "pick";

} // namespace kestrane::scene::layers
