#include <kestrane/cg/runtime/detail/PassStates.h>

#include <kestrane/cg/runtime/detail/Basics.h>

namespace kestrane::cg::runtime {

namespace {

using Table = std::vector<PassState>;
using Names = std::vector<std::string_view>;

const Enumerants number;

Enumerants faces() {
    return {{"Front", GL_FRONT}, {"Back", GL_BACK}, {"FrontAndBack", GL_FRONT_AND_BACK}};
}

/// For each component of a piece of GL's state, the component of the effect's value that it takes.
using Sources = std::array<int, 4>;
constexpr int none = -1;
constexpr Sources inOrder{0, 1, 2, 3};

constexpr Sources only(int component) {
    Sources sources{none, none, none, none};
    sources[component] = 0;
    return sources;
}

Values pick(const Values& values, const Sources& sources) {
    Values picked;
    for (std::size_t i = 0; i < picked.size(); ++i)
        picked[i] = sources[i] == none ? keep : values[sources[i]];
    return picked;
}

PassState::Translation sets(GLState state, Sources sources = inOrder) {
    return [=](const Values& values, int, Settings& settings) {
        settings.add(state, pick(values, sources));
    };
}

/// The state of a GL function whose arguments are enumerants or integers.
template <auto& function, std::size_t... i>
GLState integers(std::array<GLenum, 4> queries, std::index_sequence<i...>) {
    return {queries, [](const Values& values) { function(toInt(values[i])...); }};
}

template <auto& function, typename... Queries>
GLState integers(Queries... queries) {
    return integers<function>({GLenum(queries)...}, std::index_sequence_for<Queries...>());
}

PassState capability(Names names, GLenum first, int count = 1) {
    return {{std::move(names), {number}, count},
            [first](const Values& values, int index, Settings& settings) {
                settings.enable(first + index, values[0] != 0);
            }};
}

PassState textureEnable(std::string_view name, GLenum target) {
    constexpr int fixedFunctionUnits = 8;
    return {{{name}, {number}, fixedFunctionUnits},
            [target](const Values& values, int unit, Settings& settings) {
                settings.add({{target}, nullptr, unit}, {double(values[0] != 0)});
            }};
}

Table capabilities() {
    constexpr int lights = 8;
    constexpr int clipPlanes = 6;
    return {
        capability({"AlphaTestEnable"}, GL_ALPHA_TEST),
        capability({"BlendEnable", "AlphaBlendEnable"}, GL_BLEND),
        capability({"ClipPlaneEnable"}, GL_CLIP_PLANE0, clipPlanes),
        capability({"ColorLogicOpEnable", "LogicOpEnable"}, GL_COLOR_LOGIC_OP),
        capability({"ColorMaterialEnable", "ColorVertex"}, GL_COLOR_MATERIAL),
        capability({"CullFaceEnable"}, GL_CULL_FACE),
        capability({"DepthClampEnable"}, GL_DEPTH_CLAMP),
        capability({"DepthTestEnable", "ZEnable"}, GL_DEPTH_TEST),
        capability({"DitherEnable"}, GL_DITHER),
        capability({"FogEnable"}, GL_FOG),
        capability({"LightEnable"}, GL_LIGHT0, lights),
        capability({"LightingEnable", "Lighting"}, GL_LIGHTING),
        capability({"LineSmoothEnable"}, GL_LINE_SMOOTH),
        capability({"LineStippleEnable"}, GL_LINE_STIPPLE),
        capability({"MultisampleEnable", "MultiSampleAntialias"}, GL_MULTISAMPLE),
        capability({"NormalizeEnable", "NormalizeNormals"}, GL_NORMALIZE),
        capability({"PointSmoothEnable"}, GL_POINT_SMOOTH),
        capability({"PointSpriteEnable"}, GL_POINT_SPRITE),
        capability({"PolygonOffsetFillEnable"}, GL_POLYGON_OFFSET_FILL),
        capability({"PolygonOffsetLineEnable"}, GL_POLYGON_OFFSET_LINE),
        capability({"PolygonOffsetPointEnable"}, GL_POLYGON_OFFSET_POINT),
        capability({"PolygonSmoothEnable"}, GL_POLYGON_SMOOTH),
        capability({"SampleAlphaToCoverageEnable"}, GL_SAMPLE_ALPHA_TO_COVERAGE),
        capability({"ScissorTestEnable"}, GL_SCISSOR_TEST),
        capability({"StencilTestEnable", "StencilEnable"}, GL_STENCIL_TEST),
        capability({"VertexProgramPointSizeEnable"}, GL_VERTEX_PROGRAM_POINT_SIZE),
        capability({"VertexProgramTwoSideEnable"}, GL_VERTEX_PROGRAM_TWO_SIDE),
        textureEnable("Texture1DEnable", GL_TEXTURE_1D),
        textureEnable("Texture2DEnable", GL_TEXTURE_2D),
        textureEnable("Texture3DEnable", GL_TEXTURE_3D),
        textureEnable("TextureCubeMapEnable", GL_TEXTURE_CUBE_MAP),
        textureEnable("TextureRectangleEnable", GL_TEXTURE_RECTANGLE),
    };
}

Table depthStates() {
    const GLState mask{{GL_DEPTH_WRITEMASK}, [](const Values& v) { glDepthMask(v[0] != 0); }};
    const GLState range{{GL_DEPTH_RANGE}, [](const Values& v) { glDepthRange(v[0], v[1]); }};
    const GLState offset{{GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS},
                         [](const Values& v) { glPolygonOffset(v[0], v[1]); }};
    return {
        {{{"DepthFunc", "ZFunc"}, {comparisons()}}, sets(integers<glDepthFunc>(GL_DEPTH_FUNC))},
        {{{"DepthMask", "ZWriteEnable"}, {number}}, sets(mask)},
        {{{"DepthRange"}, {number, number}}, sets(range)},
        {{{"PolygonOffset"}, {number, number}}, sets(offset)},
    };
}

Table blendStates() {
    const Enumerants factor{{"Zero", GL_ZERO},
                            {"One", GL_ONE},
                            {"SrcColor", GL_SRC_COLOR},
                            {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
                            {"InvSrcColor", GL_ONE_MINUS_SRC_COLOR},
                            {"DstColor", GL_DST_COLOR},
                            {"DestColor", GL_DST_COLOR},
                            {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
                            {"OneMinusDestColor", GL_ONE_MINUS_DST_COLOR},
                            {"InvDestColor", GL_ONE_MINUS_DST_COLOR},
                            {"SrcAlpha", GL_SRC_ALPHA},
                            {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
                            {"InvSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
                            {"DstAlpha", GL_DST_ALPHA},
                            {"DestAlpha", GL_DST_ALPHA},
                            {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
                            {"OneMinusDestAlpha", GL_ONE_MINUS_DST_ALPHA},
                            {"InvDestAlpha", GL_ONE_MINUS_DST_ALPHA},
                            {"SrcAlphaSaturate", GL_SRC_ALPHA_SATURATE},
                            {"SrcAlphaSat", GL_SRC_ALPHA_SATURATE},
                            {"ConstantColor", GL_CONSTANT_COLOR},
                            {"BlendFactor", GL_CONSTANT_COLOR},
                            {"OneMinusConstantColor", GL_ONE_MINUS_CONSTANT_COLOR},
                            {"InvBlendFactor", GL_ONE_MINUS_CONSTANT_COLOR},
                            {"ConstantAlpha", GL_CONSTANT_ALPHA},
                            {"OneMinusConstantAlpha", GL_ONE_MINUS_CONSTANT_ALPHA}};
    const Enumerants equation{{"FuncAdd", GL_FUNC_ADD},
                              {"Add", GL_FUNC_ADD},
                              {"FuncSubtract", GL_FUNC_SUBTRACT},
                              {"Subtract", GL_FUNC_SUBTRACT},
                              {"FuncReverseSubtract", GL_FUNC_REVERSE_SUBTRACT},
                              {"ReverseSubtract", GL_FUNC_REVERSE_SUBTRACT},
                              {"RevSubtract", GL_FUNC_REVERSE_SUBTRACT},
                              {"Min", GL_MIN},
                              {"Max", GL_MAX}};
    const GLState factors = integers<glBlendFuncSeparate>(GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
                                                          GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA);
    const GLState equations =
        integers<glBlendEquationSeparate>(GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA);
    const GLState colour{{GL_BLEND_COLOR},
                         [](const Values& v) { glBlendColor(v[0], v[1], v[2], v[3]); }};
    return {
        {{{"BlendFunc"}, {factor, factor}}, sets(factors, {0, 1, 0, 1})},
        {{{"BlendFuncSeparate"}, {factor, factor, factor, factor}}, sets(factors)},
        {{{"SrcBlend"}, {factor}}, sets(factors, {0, none, 0, none})},
        {{{"DestBlend"}, {factor}}, sets(factors, {none, 0, none, 0})},
        {{{"BlendEquation", "BlendOp"}, {equation}}, sets(equations, {0, 0, none, none})},
        {{{"BlendEquationSeparate"}, {equation, equation}}, sets(equations)},
        {{{"BlendColor"}, {number, number, number, number}}, sets(colour)},
    };
}

Table colourStates() {
    const Enumerants operations{{"Clear", GL_CLEAR},
                                {"And", GL_AND},
                                {"AndReverse", GL_AND_REVERSE},
                                {"Copy", GL_COPY},
                                {"AndInverted", GL_AND_INVERTED},
                                {"Noop", GL_NOOP},
                                {"Xor", GL_XOR},
                                {"Or", GL_OR},
                                {"Nor", GL_NOR},
                                {"Equiv", GL_EQUIV},
                                {"Invert", GL_INVERT},
                                {"OrReverse", GL_OR_REVERSE},
                                {"CopyInverted", GL_COPY_INVERTED},
                                {"OrInverted", GL_OR_INVERTED},
                                {"Nand", GL_NAND},
                                {"Set", GL_SET}};
    const GLState mask{{GL_COLOR_WRITEMASK}, [](const Values& v) {
                           glColorMask(v[0] != 0, v[1] != 0, v[2] != 0, v[3] != 0);
                       }};
    const GLState alphaTest{{GL_ALPHA_TEST_FUNC, GL_ALPHA_TEST_REF},
                            [](const Values& v) { glAlphaFunc(toInt(v[0]), v[1]); }};

    // Direct3D counts the reference from 0 to 255. A fraction can only be meant as GL's.
    const auto alphaReference = [alphaTest](const Values& v, int, Settings& settings) {
        settings.add(alphaTest, {keep, v[0] < 1 ? v[0] : v[0] / 255});
    };
    return {
        {{{"ColorMask"}, {number, number, number, number}}, sets(mask)},
        {{{"AlphaFunc"}, {comparisons(), number}}, sets(alphaTest)},
        {{{"AlphaRef"}, {number}}, alphaReference},
        {{{"LogicOp"}, {operations}}, sets(integers<glLogicOp>(GL_LOGIC_OP_MODE))},
    };
}

Table polygonStates() {
    const Enumerants windings{{"CW", GL_CW}, {"CCW", GL_CCW}};
    const Enumerants culledWindings{{"None", GL_NONE}, {"CW", GL_CW}, {"CCW", GL_CCW}};
    const Enumerants modes{{"Point", GL_POINT},
                           {"Line", GL_LINE},
                           {"Wireframe", GL_LINE},
                           {"Fill", GL_FILL},
                           {"Solid", GL_FILL}};
    const Enumerants shadings{{"Flat", GL_FLAT}, {"Smooth", GL_SMOOTH}, {"Gouraud", GL_SMOOTH}};
    const GLState cullFace = integers<glCullFace>(GL_CULL_FACE_MODE);
    const GLState frontFace = integers<glFrontFace>(GL_FRONT_FACE);
    const GLState mode{{GL_POLYGON_MODE}, [](const Values& v) {
                           glPolygonMode(GL_FRONT, toInt(v[0]));
                           glPolygonMode(GL_BACK, toInt(v[1]));
                       }};

    const auto cullWinding = [=](const Values& v, int, Settings& settings) {
        settings.enable(GL_CULL_FACE, v[0] != GL_NONE);
        if (v[0] == GL_NONE)
            return;
        settings.add(frontFace, {GL_CCW});
        settings.add(cullFace, {double(v[0] == GL_CW ? GL_BACK : GL_FRONT)});
    };
    const auto modeOfFace = [mode](const Values& v, int, Settings& settings) {
        settings.add(mode, {v[0] == GL_BACK ? keep : v[1], v[0] == GL_FRONT ? keep : v[1]});
    };
    return {
        {{{"CullFace"}, {faces()}}, sets(cullFace)},
        {{{"FrontFace"}, {windings}}, sets(frontFace)},
        {{{"CullMode"}, {culledWindings}}, cullWinding},
        {{{"PolygonMode"}, {faces(), modes}}, modeOfFace},
        {{{"FillMode"}, {modes}}, sets(mode, {0, 0, none, none})},
        {{{"ShadeModel", "ShadeMode"}, {shadings}}, sets(integers<glShadeModel>(GL_SHADE_MODEL))},
    };
}

Table pointAndLineStates() {
    // GL answers a size of 0 or less with an error.
    static constexpr double smallest = 1.0 / 1024;
    const GLState pointSize{{GL_POINT_SIZE},
                            [](const Values& v) { glPointSize(std::max(v[0], smallest)); }};
    const GLState lineWidth{{GL_LINE_WIDTH},
                            [](const Values& v) { glLineWidth(std::max(v[0], smallest)); }};
    const GLState stipple =
        integers<glLineStipple>(GL_LINE_STIPPLE_REPEAT, GL_LINE_STIPPLE_PATTERN);
    return {
        {{{"PointSize"}, {number}}, sets(pointSize)},
        {{{"LineWidth"}, {number}}, sets(lineWidth)},
        {{{"LineStipple"}, {number, number}}, sets(stipple)},
    };
}

struct TwoSidedState {
    GLState front;
    GLState back;
};

PassState::Translation setsBothSides(TwoSidedState state, Sources sources = inOrder) {
    return [=](const Values& values, int, Settings& settings) {
        settings.add(state.front, pick(values, sources));
        settings.add(state.back, pick(values, sources));
    };
}

/// The value's first component names the side.
PassState::Translation setsNamedSide(TwoSidedState state) {
    return [=](const Values& values, int, Settings& settings) {
        const Values rest = pick(values, {1, 2, 3, none});
        if (values[0] != GL_BACK)
            settings.add(state.front, rest);
        if (values[0] != GL_FRONT)
            settings.add(state.back, rest);
    };
}

template <GLenum face>
void setStencilTest(const Values& v) {
    glStencilFuncSeparate(face, toInt(v[0]), toInt(v[1]), toInt(v[2]));
}

template <GLenum face>
void setStencilActions(const Values& v) {
    glStencilOpSeparate(face, toInt(v[0]), toInt(v[1]), toInt(v[2]));
}

template <GLenum face>
void setStencilMask(const Values& v) {
    glStencilMaskSeparate(face, toInt(v[0]));
}

Table stencilStates() {
    const Enumerants action{{"Keep", GL_KEEP},          {"Zero", GL_ZERO},
                            {"Replace", GL_REPLACE},    {"Invert", GL_INVERT},
                            {"Incr", GL_INCR},          {"IncrSat", GL_INCR},
                            {"Decr", GL_DECR},          {"DecrSat", GL_DECR},
                            {"IncrWrap", GL_INCR_WRAP}, {"DecrWrap", GL_DECR_WRAP}};
    const TwoSidedState test{
        {{GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK}, setStencilTest<GL_FRONT>},
        {{GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK},
         setStencilTest<GL_BACK>}};
    const TwoSidedState actions{
        {{GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS},
         setStencilActions<GL_FRONT>},
        {{GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS},
         setStencilActions<GL_BACK>}};
    const TwoSidedState mask{{{GL_STENCIL_WRITEMASK}, setStencilMask<GL_FRONT>},
                             {{GL_STENCIL_BACK_WRITEMASK}, setStencilMask<GL_BACK>}};
    return {
        {{{"StencilFunc"}, {comparisons(), number, number}}, setsBothSides(test)},
        {{{"StencilFuncSeparate"}, {faces(), comparisons(), number, number}}, setsNamedSide(test)},
        {{{"StencilRef"}, {number}}, setsBothSides(test, only(1))},
        {{{"StencilOp"}, {action, action, action}}, setsBothSides(actions)},
        {{{"StencilOpSeparate"}, {faces(), action, action, action}}, setsNamedSide(actions)},
        {{{"StencilFail"}, {action}}, setsBothSides(actions, only(0))},
        {{{"StencilZFail"}, {action}}, setsBothSides(actions, only(1))},
        {{{"StencilPass"}, {action}}, setsBothSides(actions, only(2))},
        {{{"StencilMask", "StencilWriteMask"}, {number}}, setsBothSides(mask)},
        {{{"StencilMaskSeparate"}, {faces(), number}}, setsNamedSide(mask)},
    };
}

template <GLenum name>
PassState::Translation setsFog() {
    return sets({{name}, [](const Values& v) {
                     const std::array<GLfloat, 4> reals{GLfloat(v[0]), GLfloat(v[1]), GLfloat(v[2]),
                                                        GLfloat(v[3])};
                     glFogfv(name, reals.data());
                 }});
}

Table fogStates() {
    const Enumerants modes{{"Linear", GL_LINEAR}, {"Exp", GL_EXP}, {"Exp2", GL_EXP2}};
    return {
        {{{"FogMode"}, {modes}}, setsFog<GL_FOG_MODE>()},
        {{{"FogDensity"}, {number}}, setsFog<GL_FOG_DENSITY>()},
        {{{"FogStart"}, {number}}, setsFog<GL_FOG_START>()},
        {{{"FogEnd"}, {number}}, setsFog<GL_FOG_END>()},
        {{{"FogColor"}, {number, number, number, number}}, setsFog<GL_FOG_COLOR>()},
    };
}

Table listPassStates() {
    Table table;
    for (const Table& part : {capabilities(), depthStates(), blendStates(), colourStates(),
                              polygonStates(), pointAndLineStates(), stencilStates(), fogStates()})
        table.insert(table.end(), part.begin(), part.end());
    return table;
}

} // namespace

const PassState* findPassState(std::string_view name) {
    static const Table table = listPassStates();
    return findState(table, name);
}

} // namespace kestrane::cg::runtime
