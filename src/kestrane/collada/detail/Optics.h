#pragma once

#include <kestrane/scene/view/Camera.h>

#include <optional>

// How the optics of a COLLADA camera make the one field of view of a scene camera, and which
// optics a save writes for it.

namespace kestrane::collada::optics {

using Given = scene::Camera::GivenOptics;

/// The field of view of a camera whose optics give nothing that makes one.
inline constexpr float defaultField = 45.0f;

/// What the horizontal and the vertical value are when they are left out.
inline constexpr double defaultValue(bool isOrthographic) {
    return isOrthographic ? 1.0 : 0.0;
}

/// The vertical value or, failing that, the horizontal one over the aspect ratio.
inline float fieldOf(double horizontal, double vertical, double aspectRatio) {
    if (vertical != 0)
        return static_cast<float>(vertical);
    if (horizontal != 0)
        return static_cast<float>(aspectRatio != 0 ? horizontal / aspectRatio : horizontal);
    return defaultField;
}

/// The optics to write for a camera whose field of view is `field`: those it was given while the
/// field is the one they gave, else the given ones made to give `field`. The value that decided
/// the field follows it: the vertical one, with a horizontal one beside it scaled alike, or else
/// the horizontal one, times the aspect ratio. Optics that give no value to follow, and a camera
/// that was given none, are written as the vertical value with the aspect ratio, if one was
/// given. The result is always a combination that the schema takes: never all three values.
inline Given writtenOptics(const std::optional<Given>& given, bool isOrthographic, float field) {
    if (!given || (!given->horizontal && !given->vertical))
        return {{}, field, given ? given->aspectRatio : std::nullopt, field};
    Given written = *given;
    if (written.horizontal && written.vertical && written.aspectRatio) {
        // Not a valid document; the value that the field was not made from goes.
        if (*written.vertical != 0)
            written.horizontal.reset();
        else
            written.vertical.reset();
    }
    written.field = field;
    if (given->field == field)
        return written;

    const double fallback = defaultValue(isOrthographic);
    const double horizontal = written.horizontal.value_or(fallback);
    const double vertical = written.vertical.value_or(fallback);
    if (vertical != 0) {
        if (written.horizontal && horizontal != 0 && !written.aspectRatio)
            written.horizontal = horizontal * field / vertical;
        else
            written.horizontal.reset();
        written.vertical = field;
    } else if (horizontal != 0) {
        const double aspectRatio = written.aspectRatio.value_or(1.0);
        written.horizontal = aspectRatio != 0 ? field * aspectRatio : field;
    } else {
        written.horizontal.reset();
        written.vertical = field;
    }
    return written;
}

} // namespace kestrane::collada::optics
