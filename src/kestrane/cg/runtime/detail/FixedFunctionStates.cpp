// The values of the fixed functions: lights, materials, matrices, texture stages and clip planes.

#include <kestrane/cg/runtime/detail/StateTranslations.h>

namespace kestrane::cg::runtime::translations {

namespace {

constexpr std::size_t lights = 8;
constexpr std::size_t clipPlanes = 6;
constexpr int fixedFunctionUnits = 8;

template <GLenum parameter>
struct Light {
    template <int light>
    static void set(const Values& v) {
        glLightfv(GL_LIGHT0 + light, parameter, reals(v).data());
    }

    template <int light>
    static void get(Values& values) {
        std::array<GLfloat, 4> read{};
        glGetLightfv(GL_LIGHT0 + light, parameter, read.data());
        copyReals(read.data(), values);
    }

    /// Positions and directions are put back as GL gave them, in eye coordinates.
    template <int light>
    static GLState at() {
        constexpr bool placed = parameter == GL_POSITION || parameter == GL_SPOT_DIRECTION;
        return {{GLenum(GL_LIGHT0 + light), parameter},
                set<light>,
                {},
                get<light>,
                placed ? setInEyeSpace<set<light>> : nullptr};
    }
};

template <GLenum parameter>
auto lightStates() {
    return forEachIndex<Light<parameter>, lights>();
}

template <GLenum parameter>
PassState light(Names names, int components) {
    return {{std::move(names), numbers(components), int(lights)},
            setsIndexed(lightStates<parameter>())};
}

Table lightStates() {
    const auto cutoffs = lightStates<GL_SPOT_CUTOFF>();

    // Direct3D gives the whole cone, in radians; GL half of it, in degrees.
    const auto phi = [cutoffs](const Values& v, int light, Settings& settings) {
        constexpr double halfInDegrees = 90 / 3.14159265358979323846;
        settings.add(cutoffs[light], {std::clamp(v[0] * halfInDegrees, 0.0, 90.0)});
    };
    // Whether a light is directional is the fourth component of its position, in GL as in the
    // effect; the type only says whether it has a cone.
    constexpr int point = 1;
    constexpr int spot = 2;
    constexpr int directional = 3;
    const Enumerants types{{"Point", point}, {"Spot", spot}, {"Directional", directional}};
    const auto type = [cutoffs](const Values& v, int light, Settings& settings) {
        constexpr double noCone = 180;
        if (v[0] != spot)
            settings.add(cutoffs[light], {noCone});
    };
    return {
        light<GL_AMBIENT>({"LightAmbient"}, 4),
        light<GL_DIFFUSE>({"LightDiffuse"}, 4),
        light<GL_SPECULAR>({"LightSpecular"}, 4),
        light<GL_POSITION>({"LightPosition"}, 4),
        light<GL_SPOT_DIRECTION>({"LightSpotDirection", "LightDirection"}, 3),
        light<GL_SPOT_CUTOFF>({"LightSpotCutoff"}, 1),
        light<GL_SPOT_EXPONENT>({"LightSpotExponent", "LightFalloff"}, 1),
        light<GL_CONSTANT_ATTENUATION>({"LightConstantAttenuation", "LightAttenuation0"}, 1),
        light<GL_LINEAR_ATTENUATION>({"LightLinearAttenuation", "LightAttenuation1"}, 1),
        light<GL_QUADRATIC_ATTENUATION>({"LightQuadraticAttenuation", "LightAttenuation2"}, 1),
        {{{"LightPhi"}, {number}, int(lights)}, phi},
        {{{"LightType"}, {types}, int(lights)}, type},
    };
}

Table lightModelStates() {
    const GLState ambient{{GL_LIGHT_MODEL_AMBIENT}, [](const Values& v) {
                              glLightModelfv(GL_LIGHT_MODEL_AMBIENT, reals(v).data());
                          }};
    const GLState twoSided{{GL_LIGHT_MODEL_TWO_SIDE}, [](const Values& v) {
                               glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, v[0] != 0);
                           }};
    const GLState localViewer{{GL_LIGHT_MODEL_LOCAL_VIEWER}, [](const Values& v) {
                                  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v[0] != 0);
                              }};
    const GLState colourControl{{GL_LIGHT_MODEL_COLOR_CONTROL}, [](const Values& v) {
                                    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, toInt(v[0]));
                                }};
    const Enumerants controls{{"SingleColor", GL_SINGLE_COLOR},
                              {"SeparateSpecular", GL_SEPARATE_SPECULAR_COLOR}};
    return {
        {{{"LightModelAmbient", "Ambient"}, numbers(4)}, sets(ambient)},
        {{{"LightModelTwoSideEnable"}, {number}}, sets(twoSided)},
        {{{"LightModelLocalViewerEnable", "LocalViewer"}, {number}}, sets(localViewer)},
        {{{"LightModelColorControl"}, {controls}}, sets(colourControl)},
    };
}

/// Both sides of a material, the front in the first four components and the back in the next.
template <GLenum parameter>
void setMaterial(const Values& v) {
    glMaterialfv(GL_FRONT, parameter, reals(v).data());
    glMaterialfv(GL_BACK, parameter, reals(v, 4).data());
}

template <GLenum parameter>
void getMaterial(Values& values) {
    std::array<GLfloat, 4> read{};
    glGetMaterialfv(GL_FRONT, parameter, read.data());
    copyReals(read.data(), values);
    glGetMaterialfv(GL_BACK, parameter, read.data());
    copyReals(read.data(), values, 4);
}

template <GLenum parameter>
PassState material(Names names, int components) {
    const GLState state{
        {GL_FRONT_AND_BACK, parameter}, setMaterial<parameter>, {}, getMaterial<parameter>};
    return {{std::move(names), numbers(components)},
            [state](const Values& v, int, Settings& settings) {
                Values sides = pick(v, inOrder);
                std::copy_n(sides.begin(), 4, sides.begin() + 4);
                settings.add(state, sides);
            }};
}

Table materialStates() {
    const Enumerants sources{{"Emission", GL_EMISSION},
                             {"Ambient", GL_AMBIENT},
                             {"Diffuse", GL_DIFFUSE},
                             {"Specular", GL_SPECULAR},
                             {"AmbientAndDiffuse", GL_AMBIENT_AND_DIFFUSE}};
    const GLState colourMaterial =
        integers<glColorMaterial>(GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER);
    return {
        {{{"ColorMaterial"}, {faces(), sources}}, sets(colourMaterial)},
        material<GL_AMBIENT>({"MaterialAmbient"}, 4),
        material<GL_DIFFUSE>({"MaterialDiffuse"}, 4),
        material<GL_SPECULAR>({"MaterialSpecular"}, 4),
        material<GL_EMISSION>({"MaterialEmission", "MaterialEmissive"}, 4),
        material<GL_SHININESS>({"MaterialShininess", "MaterialPower"}, 1),
    };
}

/// The effect writes a matrix row by row, as GL's transposed calls take it.
template <GLenum mode>
void loadMatrix(const Values& v) {
    GLint previous = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &previous);
    glMatrixMode(mode);
    glLoadTransposeMatrixd(v.data());
    glMatrixMode(previous);
}

PassState matrix(Names names, GLState state, int count = 1) {
    return {{std::move(names), numbers(16), count},
            [state, count](const Values& v, int unit, Settings& settings) {
                GLState ofUnit = state;
                if (count > 1)
                    ofUnit.unit = unit;
                settings.add(ofUnit, v);
            }};
}

Table matrixStates() {
    return {
        matrix({"ModelViewMatrix", "ModelViewTransform"},
               {{GL_TRANSPOSE_MODELVIEW_MATRIX}, loadMatrix<GL_MODELVIEW>}),
        matrix({"ProjectionMatrix", "ProjectionTransform"},
               {{GL_TRANSPOSE_PROJECTION_MATRIX}, loadMatrix<GL_PROJECTION>}),
        matrix({"TextureMatrix", "TextureTransform"},
               {{GL_TRANSPOSE_TEXTURE_MATRIX}, loadMatrix<GL_TEXTURE>}, fixedFunctionUnits),
    };
}

template <GLenum target, GLenum parameter>
void setEnvironment(const Values& v) {
    glTexEnvfv(target, parameter, reals(v).data());
}

template <GLenum target, GLenum parameter>
void getEnvironment(Values& values) {
    std::array<GLfloat, 4> read{};
    glGetTexEnvfv(target, parameter, read.data());
    copyReals(read.data(), values);
}

/// A state of each texture unit.
PassState ofEachUnit(Names names, std::vector<Enumerants> components, GLState state) {
    return {{std::move(names), std::move(components), fixedFunctionUnits},
            [state](const Values& v, int unit, Settings& settings) {
                GLState ofUnit = state;
                ofUnit.unit = unit;
                settings.add(ofUnit, pick(v, inOrder));
            }};
}

template <GLenum target, GLenum parameter>
PassState environment(Names names, std::vector<Enumerants> components) {
    return ofEachUnit(std::move(names), std::move(components),
                      {{target, parameter},
                       setEnvironment<target, parameter>,
                       {},
                       getEnvironment<target, parameter>});
}

Table textureStageStates() {
    const Enumerants modes{{"Modulate", GL_MODULATE}, {"Decal", GL_DECAL}, {"Blend", GL_BLEND},
                           {"Replace", GL_REPLACE},   {"Add", GL_ADD},     {"Combine", GL_COMBINE}};
    return {
        environment<GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR>({"TextureEnvColor"}, numbers(4)),
        environment<GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE>({"TextureEnvMode"}, {modes}),
        environment<GL_POINT_SPRITE, GL_COORD_REPLACE>({"PointSpriteCoordReplace"}, {number}),
    };
}

template <GLenum coordinate, GLenum parameter>
void setGeneration(const Values& v) {
    if (parameter == GL_TEXTURE_GEN_MODE)
        return glTexGeni(coordinate, parameter, toInt(v[0]));
    const std::array<GLdouble, 4> plane{v[0], v[1], v[2], v[3]};
    glTexGendv(coordinate, parameter, plane.data());
}

template <GLenum coordinate, GLenum parameter>
void getGeneration(Values& values) {
    std::array<GLdouble, 4> read{};
    glGetTexGendv(coordinate, parameter, read.data());
    std::copy(read.begin(), read.end(), values.begin());
}

/// A name that is made up, kept for as long as the tables are.
std::string_view lasting(std::string name) {
    static std::list<std::string> names;
    return names.emplace_back(std::move(name));
}

template <GLenum coordinate, GLenum parameter>
PassState generation(const std::string& name, std::vector<Enumerants> components) {
    constexpr bool placed = parameter == GL_EYE_PLANE;
    return ofEachUnit({lasting(name)}, std::move(components),
                      {{coordinate, parameter},
                       setGeneration<coordinate, parameter>,
                       {},
                       getGeneration<coordinate, parameter>,
                       placed ? setInEyeSpace<setGeneration<coordinate, parameter>> : nullptr});
}

template <GLenum coordinate, GLenum capability>
void addGeneration(Table& table, const std::string& letter) {
    const Enumerants modes{{"ObjectLinear", GL_OBJECT_LINEAR},
                           {"EyeLinear", GL_EYE_LINEAR},
                           {"SphereMap", GL_SPHERE_MAP},
                           {"ReflectionMap", GL_REFLECTION_MAP},
                           {"NormalMap", GL_NORMAL_MAP}};
    table.push_back(unitCapability({lasting("TexGen" + letter + "Enable")}, capability));
    table.push_back(
        generation<coordinate, GL_TEXTURE_GEN_MODE>("TexGen" + letter + "Mode", {modes}));
    table.push_back(
        generation<coordinate, GL_OBJECT_PLANE>("TexGen" + letter + "ObjectPlane", numbers(4)));
    table.push_back(
        generation<coordinate, GL_EYE_PLANE>("TexGen" + letter + "EyePlane", numbers(4)));
}

Table generationStates() {
    Table table;
    addGeneration<GL_S, GL_TEXTURE_GEN_S>(table, "S");
    addGeneration<GL_T, GL_TEXTURE_GEN_T>(table, "T");
    addGeneration<GL_R, GL_TEXTURE_GEN_R>(table, "R");
    addGeneration<GL_Q, GL_TEXTURE_GEN_Q>(table, "Q");
    return table;
}

struct ClipPlane {
    template <int plane>
    static void set(const Values& v) {
        const std::array<GLdouble, 4> equation{v[0], v[1], v[2], v[3]};
        glClipPlane(GL_CLIP_PLANE0 + plane, equation.data());
    }

    template <int plane>
    static void get(Values& values) {
        std::array<GLdouble, 4> read{};
        glGetClipPlane(GL_CLIP_PLANE0 + plane, read.data());
        std::copy(read.begin(), read.end(), values.begin());
    }

    template <int plane>
    static GLState at() {
        return {{GLenum(GL_CLIP_PLANE0 + plane), GL_CLIP_PLANE0},
                set<plane>,
                {},
                get<plane>,
                setInEyeSpace<set<plane>>};
    }
};

/// The parameters of assembly programs, in GL's own store, which the effect's programs do not read.
template <GLenum target, bool local>
struct ProgramParameter {
    template <int index>
    static void set(const Values& v) {
        if (local)
            glProgramLocalParameter4dvARB(target, index, v.data());
        else
            glProgramEnvParameter4dvARB(target, index, v.data());
    }

    template <int index>
    static void get(Values& values) {
        if (local)
            glGetProgramLocalParameterdvARB(target, index, values.data());
        else
            glGetProgramEnvParameterdvARB(target, index, values.data());
    }

    template <int index>
    static GLState at() {
        return {{target, GLenum(index), local}, set<index>, {}, get<index>};
    }
};

// The least that GL promises.
constexpr std::size_t vertexParameters = 96;
constexpr std::size_t fragmentParameters = 24;

template <GLenum target, bool local, std::size_t count>
PassState programParameter(std::string_view name) {
    return {{{name}, numbers(4), int(count)},
            setsIndexed(forEachIndex<ProgramParameter<target, local>, count>())};
}

} // namespace

Table programParameterStates() {
    return {
        programParameter<GL_VERTEX_PROGRAM_ARB, false, vertexParameters>("VertexEnvParameter"),
        programParameter<GL_VERTEX_PROGRAM_ARB, true, vertexParameters>("VertexLocalParameter"),
        programParameter<GL_FRAGMENT_PROGRAM_ARB, false, fragmentParameters>(
            "FragmentEnvParameter"),
        programParameter<GL_FRAGMENT_PROGRAM_ARB, true, fragmentParameters>(
            "FragmentLocalParameter"),
    };
}

Table fixedFunctionStates() {
    Table table;
    for (const Table& part : {lightStates(), lightModelStates(), materialStates(), matrixStates(),
                              textureStageStates(), generationStates()})
        table.insert(table.end(), part.begin(), part.end());
    table.push_back({{{"ClipPlane"}, numbers(4), int(clipPlanes)},
                     setsIndexed(forEachIndex<ClipPlane, clipPlanes>())});
    return table;
}

} // namespace kestrane::cg::runtime::translations
