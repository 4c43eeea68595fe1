#pragma once

#include <kestrane/cg/language/detail/Glsl.h>

#include <GL/glew.h>

namespace kestrane::cg::runtime {

GLuint currentProgram();

/// Owns a GL program, which it builds in the current GL context.
class GLProgram {
public:
    explicit GLProgram(const language::Glsl& glsl);

    /// Deletes the program only if its GL context is current: in another, the name is another's.
    ~GLProgram();

    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    GLuint name() const { return name_; }

    /// What the driver objected to; empty if the program is usable.
    const std::string& error() const { return error_; }

private:
    void attach(GLenum stage, const std::string& source);
    void link(const std::vector<language::Attribute>& attributes);
    std::string label() const;
    bool isInCurrentContext() const;

    GLuint name_ = 0;
    std::string error_;
};

} // namespace kestrane::cg::runtime
