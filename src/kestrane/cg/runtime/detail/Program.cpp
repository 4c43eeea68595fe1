#include <kestrane/cg/runtime/detail/Program.h>

#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg::runtime {

namespace {

void uploadMatrix(GLint location, int rows, int columns, const GLfloat* values) {
    const PFNGLUNIFORMMATRIX4FVPROC* const calls[3][3]{
        {&glUniformMatrix2fv, &glUniformMatrix2x3fv, &glUniformMatrix2x4fv},
        {&glUniformMatrix3x2fv, &glUniformMatrix3fv, &glUniformMatrix3x4fv},
        {&glUniformMatrix4x2fv, &glUniformMatrix4x3fv, &glUniformMatrix4fv}};
    (*calls[rows - 2][columns - 2])(location, 1, GL_FALSE, values);
}

void uploadMatrix(GLuint program, GLint location, int rows, int columns, const GLfloat* values) {
    const PFNGLPROGRAMUNIFORMMATRIX4FVPROC* const calls[3][3]{
        {&glProgramUniformMatrix2fv, &glProgramUniformMatrix2x3fv, &glProgramUniformMatrix2x4fv},
        {&glProgramUniformMatrix3x2fv, &glProgramUniformMatrix3fv, &glProgramUniformMatrix3x4fv},
        {&glProgramUniformMatrix4x2fv, &glProgramUniformMatrix4x3fv, &glProgramUniformMatrix4fv}};
    (*calls[rows - 2][columns - 2])(program, location, 1, GL_FALSE, values);
}

template <typename Call>
Call ofSize(int size, Call one, Call two, Call three, Call four) {
    return std::array{one, two, three, four}[size - 1];
}

/// Into the program in use.
void upload(GLint location, const Leaf& leaf) {
    const language::Type& type = *leaf.type;
    const int size = type.componentCount;
    if (type.rows > 1 && type.columns > 1)
        uploadMatrix(location, type.rows, type.columns, &leaf.words->real);
    else if (!leaf.holdsIntegers)
        ofSize(size, glUniform1fv, glUniform2fv, glUniform3fv, glUniform4fv)(location, 1,
                                                                             &leaf.words->real);
    else if (type.scalar != language::ScalarKind::UInt)
        ofSize(size, glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv)(location, 1,
                                                                             &leaf.words->integer);
    else
        ofSize(size, glUniform1uiv, glUniform2uiv, glUniform3uiv,
               glUniform4uiv)(location, 1, reinterpret_cast<const GLuint*>(&leaf.words->integer));
}

/// Into `program`, in use or not.
void upload(GLuint program, GLint location, const Leaf& leaf) {
    const language::Type& type = *leaf.type;
    const int size = type.componentCount;
    const GLint* integers = &leaf.words->integer;
    if (type.rows > 1 && type.columns > 1)
        uploadMatrix(program, location, type.rows, type.columns, &leaf.words->real);
    else if (!leaf.holdsIntegers)
        ofSize(size, glProgramUniform1fv, glProgramUniform2fv, glProgramUniform3fv,
               glProgramUniform4fv)(program, location, 1, &leaf.words->real);
    else if (type.scalar != language::ScalarKind::UInt)
        ofSize(size, glProgramUniform1iv, glProgramUniform2iv, glProgramUniform3iv,
               glProgramUniform4iv)(program, location, 1, integers);
    else
        ofSize(size, glProgramUniform1uiv, glProgramUniform2uiv, glProgramUniform3uiv,
               glProgramUniform4uiv)(program, location, 1,
                                     reinterpret_cast<const GLuint*>(integers));
}

/// Asked at every use, as the texture's owner may change it without telling us.
bool boundTextureCompares(GLenum target, GLint mode) {
    if (mode == GL_NONE)
        return false;
    GLint depthBits = 0;
    glGetTexLevelParameteriv(imageTarget(target), 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
    return depthBits > 0;
}

/// GLSL's model-view matrices, their inverses and transposes, the normal matrix and ftransform().
bool readsModelView(const language::Glsl& glsl) {
    if (glsl.sources[static_cast<std::size_t>(language::Stage::Vertex)].empty())
        return true;
    return std::any_of(glsl.sources.begin(), glsl.sources.end(), [](const std::string& source) {
        return source.find("gl_ModelView") != std::string::npos ||
               source.find("gl_NormalMatrix") != std::string::npos ||
               source.find("ftransform") != std::string::npos;
    });
}

std::string errorLine(const std::string& place, const std::string& what) {
    return place + " : error: " + what + '\n';
}

} // namespace

Program::Program(Effect& effect, const language::Programs& programs, std::string place)
    : effect_(effect), programs_(programs), place_(std::move(place)) {
    const language::Glsl glsl = writeGlsl(programs);
    plain_ = link(glsl, error_);
    if (!plain_)
        return;
    writesPointSize_ = glsl.writesPointSize;
    usesModelView_ = readsModelView(glsl);
    patchVertices_ = glsl.patchVertices;
    addSamplers(glsl, plain_->program.name());
    assignUnits();
    if (!error_.empty())
        return;
    locateUniforms(*plain_, glsl);

    // The driver drops the uniforms that the result does not depend on. A variant that compares
    // depths may keep others, so with samplers every uniform that the source declares counts.
    for (const Uniform& uniform : plain_->uniforms)
        read_.push_back(uniform.leaf);
    if (!samplers_.empty())
        for (const language::Uniform& uniform : glsl.uniforms)
            read_.push_back(&leafOf(uniform.leaf));
    for (const Sampler& sampler : samplers_)
        if (sampler.leaf)
            read_.push_back(sampler.leaf);
}

bool Program::reads(const Leaf* first, int count) const {
    return std::any_of(read_.begin(), read_.end(),
                       [&](const Leaf* leaf) { return leaf >= first && leaf < first + count; });
}

void Program::use() {
    const SamplerSet comparing = samplers_.empty() ? 0 : bindTextures();
    current_ = comparing ? &variantFor(comparing) : plain_.get();
    glUseProgram(current_->program.name());
    uploadUniforms();
}

void Program::uploadUniforms() {
    if (!current_)
        return;
    // Asking GL which program is in use, for every value that changes, costs more than the upload.
    const bool intoProgram = GLEW_VERSION_4_1 || GLEW_ARB_separate_shader_objects;
    if (!intoProgram && !isInUse())
        return;
    const GLuint program = current_->program.name();
    for (Uniform& uniform : current_->uniforms) {
        const Leaf& leaf = *uniform.leaf->source;
        if (std::exchange(uniform.uploaded, leaf.version) == leaf.version)
            continue;
        if (intoProgram)
            upload(program, uniform.location, leaf);
        else
            upload(uniform.location, leaf);
    }
}

Leaf& Program::leafOf(const language::Leaf& leaf) const {
    return effect_.parameter(leaf.parameter).leaf(leaf.index);
}

std::unique_ptr<Program::Variant> Program::link(const language::Glsl& glsl,
                                                std::string& error) const {
    error = glsl.error;
    if (!error.empty())
        return nullptr;
    auto variant = std::make_unique<Variant>(glsl);
    if (variant->program.error().empty())
        return variant;
    error = errorLine(place_, variant->program.error());
    return nullptr;
}

void Program::addSamplers(const language::Glsl& glsl, GLuint program) {
    for (const language::SamplerUniform& sampler : glsl.samplers) {
        if (glGetUniformLocation(program, sampler.name.c_str()) < 0)
            continue;
        Leaf* leaf = sampler.leaf.parameter < 0 ? nullptr : &leafOf(sampler.leaf);
        const SamplerStates* states = leaf
                                          ? std::as_const(effect_.parameter(sampler.leaf.parameter))
                                                .samplerStates(sampler.leaf.index)
                                          : nullptr;
        samplers_.push_back({sampler, leaf, states, textureTarget(sampler.target), -1});
        if (!leaf)
            continue;
        leaf->sampler = sampler.target;
        if (states)
            error_ += states->fault();
    }
}

void Program::assignUnits() {
    std::set<int> taken;
    for (Sampler& sampler : samplers_)
        if (!sampler.leaf && sampler.declaration.unit)
            taken.insert(sampler.unit = *sampler.declaration.unit);
    for (Sampler& sampler : samplers_)
        if (const auto unit = sampler.declaration.unit; unit && taken.insert(*unit).second)
            sampler.unit = *unit;

    // Unit 0 is left to the caller, who binds textures there to load them, also inside a pass.
    int unit = 1;
    for (Sampler& sampler : samplers_) {
        if (sampler.unit >= 0)
            continue;
        while (!taken.insert(unit).second)
            ++unit;
        sampler.unit = unit;
    }

    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    if (samplers_.size() > std::numeric_limits<SamplerSet>::digits ||
        (!taken.empty() && *taken.rbegin() >= units))
        error_ += errorLine(place_, "there are not enough texture units for its samplers");
}

void Program::locateUniforms(Variant& variant, const language::Glsl& glsl) const {
    const GLuint program = variant.program.name();
    for (const language::Uniform& uniform : glsl.uniforms)
        if (const GLint location = glGetUniformLocation(program, uniform.name.c_str());
            location >= 0)
            variant.uniforms.push_back({&leafOf(uniform.leaf), 0, location});

    const GLuint previous = currentProgram();
    glUseProgram(program);
    for (const Sampler& sampler : samplers_)
        glUniform1i(glGetUniformLocation(program, sampler.declaration.name.c_str()), sampler.unit);
    glUseProgram(previous);
}

Program::SamplerSet Program::bindTextures() const {
    SamplerSet comparing = 0;
    for (std::size_t i = 0; i < samplers_.size(); ++i) {
        const Sampler& sampler = samplers_[i];
        if (!sampler.leaf)
            continue;
        glActiveTexture(GL_TEXTURE0 + sampler.unit);

        // One that names its unit and has no texture reads what the caller has bound there.
        const GLuint texture = sampler.leaf->source->texture;
        const bool binds =
            effect_.context.managesTextures && (texture || !sampler.declaration.unit);
        if (binds)
            glBindTexture(sampler.target, texture);
        BoundSampler bound{0, GL_NONE};
        // A buffer's texels are read as they are: it has no sampling states to follow or ask.
        if (sampler.target == GL_TEXTURE_BUFFER)
            ;
        else if (sampler.states)
            bound = sampler.states->follow(sampler.target);
        else
            glGetTexParameteriv(sampler.target, GL_TEXTURE_COMPARE_MODE, &bound.compareMode);
        glBindSampler(sampler.unit, bound.sampler);
        if ((texture || !binds) && boundTextureCompares(sampler.target, bound.compareMode))
            comparing |= SamplerSet{1} << i;
    }
    glActiveTexture(GL_TEXTURE0);
    return comparing;
}

void Program::releaseSamplers() const {
    for (const Sampler& sampler : samplers_)
        if (sampler.states && sampler.states->samplerName())
            glBindSampler(sampler.unit, 0);
}

Program::Variant& Program::variantFor(SamplerSet comparing) {
    const auto [entry, isNew] = comparing_.try_emplace(comparing);
    if (isNew)
        entry->second = buildVariant(comparing);
    return entry->second ? *entry->second : *plain_;
}

std::unique_ptr<Program::Variant> Program::buildVariant(SamplerSet comparing) const {
    std::set<language::Leaf> leaves;
    for (std::size_t i = 0; i < samplers_.size(); ++i)
        if (comparing >> i & 1)
            leaves.insert(samplers_[i].declaration.leaf);

    const language::Glsl glsl = writeGlsl(programs_, leaves);
    std::string error;
    std::unique_ptr<Variant> variant = link(glsl, error);
    if (variant)
        locateUniforms(*variant, glsl);
    else
        effect_.context.fail(CG_INVALID_TECHNIQUE_ERROR, error);
    return variant;
}

} // namespace kestrane::cg::runtime
