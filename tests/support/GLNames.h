#pragma once

#include <GL/glew.h>

namespace kestrane::test {

/// How many names of one kind exist, as in `countGLNames(glIsBuffer)`, among those up to `highest`.
template <typename IsName>
int countGLNames(IsName isName, GLuint highest = 4096) {
    int count = 0;
    for (GLuint name = 1; name <= highest; ++name)
        count += isName(name);
    return count;
}

} // namespace kestrane::test
