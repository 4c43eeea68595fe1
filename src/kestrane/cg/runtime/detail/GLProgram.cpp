#include <kestrane/cg/runtime/detail/GLProgram.h>

namespace kestrane::cg::runtime {

namespace {

constexpr std::array<GLenum, language::stageCount> shaderKinds{
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
    GL_FRAGMENT_SHADER};

bool isSupported(GLenum stage) {
    if (stage == GL_TESS_CONTROL_SHADER || stage == GL_TESS_EVALUATION_SHADER)
        return GLEW_ARB_tessellation_shader;
    return stage != GL_GEOMETRY_SHADER || GLEW_VERSION_3_2;
}

std::string refusal(GLuint name, PFNGLGETSHADERINFOLOGPROC getLog) {
    std::array<char, 4096> log{};
    getLog(name, log.size(), nullptr, log.data());
    return "the driver refuses a program: " + std::string(log.data());
}

} // namespace

GLuint currentProgram() {
    GLint name = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &name);
    return name;
}

GLProgram::GLProgram(const language::Glsl& glsl) : name_(GLEW_VERSION_2_1 ? glCreateProgram() : 0) {
    if (!name_) {
        error_ = "there is no OpenGL context that runs programs";
        return;
    }
    if (GLEW_KHR_debug)
        glObjectLabel(GL_PROGRAM, name_, -1, label().c_str());
    for (std::size_t stage = 0; stage < language::stageCount && error_.empty(); ++stage)
        if (!glsl.sources[stage].empty())
            attach(shaderKinds[stage], glsl.sources[stage]);
    if (error_.empty())
        link(glsl.attributes);
}

GLProgram::~GLProgram() {
    if (name_ && isInCurrentContext())
        glDeleteProgram(name_);
}

void GLProgram::attach(GLenum stage, const std::string& source) {
    if (!isSupported(stage)) {
        error_ = "the driver lacks a stage that the pass has a program for";
        return;
    }
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        glAttachShader(name_, shader);
    else
        error_ = refusal(shader, glGetShaderInfoLog);
    glDeleteShader(shader);
}

void GLProgram::link(const std::vector<language::Attribute>& attributes) {
    for (const language::Attribute& attribute : attributes)
        glBindAttribLocation(name_, attribute.location, attribute.name.c_str());
    glLinkProgram(name_);
    GLint linked = GL_FALSE;
    glGetProgramiv(name_, GL_LINK_STATUS, &linked);
    if (!linked)
        error_ = refusal(name_, glGetProgramInfoLog);
}

std::string GLProgram::label() const {
    return "Kestrane effect " + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// GL has no portable way to tell which context is current, but the label says whose a name is.
bool GLProgram::isInCurrentContext() const {
    if (!glIsProgram(name_))
        return false;
    if (!GLEW_KHR_debug)
        return true;
    std::array<char, 64> found{};
    glGetObjectLabel(GL_PROGRAM, name_, found.size(), nullptr, found.data());
    return label() == found.data();
}

} // namespace kestrane::cg::runtime
