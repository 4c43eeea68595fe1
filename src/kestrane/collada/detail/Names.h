#pragma once

// The names that the reader and the writer agree on. Stored documents rely on every one of them.

namespace kestrane::collada::names {

inline constexpr char colladaNamespace[] = "http://www.collada.org/2005/11/COLLADASchema";
inline constexpr char colladaVersion[] = "1.4.1";

inline constexpr char readerIDPrefix[] = "KRI";
inline constexpr char writerIDPrefix[] = "KRIW";

inline constexpr char defaultEffect[] = "defaultEffect";
inline constexpr char defaultEffectFile[] = "default.cgfx";
inline constexpr char defaultMaterial[] = "defaultMaterial";
inline constexpr char defaultSymbol[] = "kestrane_material";

/// The platform of our technique hints, and the profile of the surrounding's extra.
inline constexpr char platform[] = "KESTRANE";
inline constexpr char effectImportProfile[] = "NVIDIA_FXCOMPOSER";
inline constexpr char sideFileProfile[] = "KestraneBinaryFloat";
inline constexpr char sideFileExtension[] = ".kbf";

} // namespace kestrane::collada::names
