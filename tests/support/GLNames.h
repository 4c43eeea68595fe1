#pragma once

#include <GL/glew.h>

namespace kestrane::test {

/// How many names of one kind exist, as in `countGLNames(glIsBuffer)`.
template <typename IsName>
int countGLNames(IsName isName) {
    constexpr GLuint highestPlausibleName = 4096;
    int count = 0;
    for (GLuint name = 1; name <= highestPlausibleName; ++name)
        count += isName(name);
    return count;
}

} // namespace kestrane::test
