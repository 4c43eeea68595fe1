#include <kestrane/cg/runtime/detail/PassStates.h>

#include <kestrane/cg/runtime/detail/StateTranslations.h>

namespace kestrane::cg::runtime {

namespace {

using namespace translations;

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
        unitCapability({"Texture1DEnable"}, GL_TEXTURE_1D),
        unitCapability({"Texture2DEnable"}, GL_TEXTURE_2D),
        unitCapability({"Texture3DEnable"}, GL_TEXTURE_3D),
        unitCapability({"TextureCubeMapEnable"}, GL_TEXTURE_CUBE_MAP),
        unitCapability({"TextureRectangleEnable"}, GL_TEXTURE_RECTANGLE),
        capability({"AutoNormalEnable"}, GL_AUTO_NORMAL),
        capability({"PolygonStippleEnable"}, GL_POLYGON_STIPPLE),
        capability({"RescaleNormalEnable"}, GL_RESCALE_NORMAL),
        capability({"SampleAlphaToOneEnable"}, GL_SAMPLE_ALPHA_TO_ONE),
        capability({"SampleCoverageEnable"}, GL_SAMPLE_COVERAGE),
        optionalCapability({"DepthBoundsEnable"}, GL_DEPTH_BOUNDS_TEST_EXT,
                           [] { return GLEW_EXT_depth_bounds_test != 0; }),
        // Without the extension, GL keeps the two sides apart all the time.
        optionalCapability({"StencilTestTwoSideEnable", "TwoSidedStencilMode"},
                           GL_STENCIL_TEST_TWO_SIDE_EXT,
                           [] { return GLEW_EXT_stencil_two_side != 0; }),
    };
}

Table depthStates() {
    const GLState mask{{GL_DEPTH_WRITEMASK}, [](const Values& v) { glDepthMask(v[0] != 0); }};
    const GLState range{{GL_DEPTH_RANGE}, [](const Values& v) { glDepthRange(v[0], v[1]); }};
    const GLState offset{{GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS},
                         [](const Values& v) { glPolygonOffset(v[0], v[1]); }};
    const GLState bounds{{GL_DEPTH_BOUNDS_EXT}, [](const Values& v) {
                             if (GLEW_EXT_depth_bounds_test)
                                 glDepthBoundsEXT(v[0], v[1]);
                         }};

    // Direct3D's bias is a fraction of the depth range, and is on without being switched on. GL
    // counts its units in the steps of a 24-bit depth buffer.
    constexpr double stepsOfDepth = 1 << 24;
    const auto bias = [offset](Sources sources, double scale) {
        return [=](const Values& v, int, Settings& settings) {
            settings.add(offset, pick({v[0] * scale}, sources));
            if (v[0] != 0)
                settings.enable(GL_POLYGON_OFFSET_FILL, true);
        };
    };
    return {
        {{{"DepthFunc", "ZFunc"}, {comparisons()}}, sets(integers<glDepthFunc>(GL_DEPTH_FUNC))},
        {{{"DepthMask", "ZWriteEnable"}, {number}}, sets(mask)},
        {{{"DepthRange"}, {number, number}}, sets(range)},
        {{{"PolygonOffset"}, {number, number}}, sets(offset)},
        {{{"DepthBias"}, {number}}, bias({none, 0, none, none}, stepsOfDepth)},
        {{{"SlopScaleDepthBias"}, {number}}, bias(only(0), 1)},
        {{{"DepthBounds"}, {number, number}}, sets(bounds)},
        {{{"ClearDepth"}, {number}},
         sets({{GL_DEPTH_CLEAR_VALUE}, [](const Values& v) { glClearDepth(v[0]); }})},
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

template <int buffer>
void setColourMask(const Values& v) {
    glColorMaski(buffer, v[0] != 0, v[1] != 0, v[2] != 0, v[3] != 0);
}

template <int buffer>
void getColourMask(Values& values) {
    std::array<GLboolean, 4> mask{};
    glGetBooleani_v(GL_COLOR_WRITEMASK, buffer, mask.data());
    std::copy(mask.begin(), mask.end(), values.begin());
}

/// Direct3D's mask has a bit for each of red, green, blue and alpha; GL takes four booleans.
PassState colourWriteEnable(std::string_view name, GLState mask) {
    const Enumerants bits{{"Red", 1}, {"Green", 2}, {"Blue", 4}, {"Alpha", 8}};
    return {{{name}, numbers(4), 1, false, bits}, [mask](const Values& v, int, Settings& settings) {
                if (!std::isnan(v[1]))
                    return settings.add(mask, pick(v, inOrder));
                const int bitsSet = toInt(v[0]);
                settings.add(mask, {double(bitsSet & 1), double(bitsSet >> 1 & 1),
                                    double(bitsSet >> 2 & 1), double(bitsSet >> 3 & 1)});
            }};
}

template <int buffer>
PassState colourWriteEnable(std::string_view name) {
    return colourWriteEnable(
        name,
        {{GL_COLOR_WRITEMASK, GLenum(buffer)}, setColourMask<buffer>, {}, getColourMask<buffer>});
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
    const GLState clearColour{{GL_COLOR_CLEAR_VALUE},
                              [](const Values& v) { glClearColor(v[0], v[1], v[2], v[3]); }};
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
        {{{"ClearColor"}, {number, number, number, number}}, sets(clearColour)},
        colourWriteEnable("ColorWriteEnable", mask),
        colourWriteEnable<1>("ColorWriteEnable1"),
        colourWriteEnable<2>("ColorWriteEnable2"),
        colourWriteEnable<3>("ColorWriteEnable3"),
        {{{"ClearStencil"}, {number}}, sets(integers<glClearStencil>(GL_STENCIL_CLEAR_VALUE))},
        {{{"Scissor"}, {number, number, number, number}},
         sets({{GL_SCISSOR_BOX},
               [](const Values& v) {
                   glScissor(toInt(v[0]), toInt(v[1]), toInt(v[2]), toInt(v[3]));
               }})},
    };
}

Table polygonStates() {
    const Enumerants windings{{"CW", GL_CW}, {"CCW", GL_CCW}};
    // Direct3D names the winding to drop; GL's own words name the face, as CullFace does.
    const Enumerants culled{{"None", GL_NONE}, {"CW", GL_CW},
                            {"CCW", GL_CCW},   {"Front", GL_FRONT},
                            {"Back", GL_BACK}, {"FrontAndBack", GL_FRONT_AND_BACK}};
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

    const auto cullMode = [=](const Values& v, int, Settings& settings) {
        if (v[0] == GL_FRONT || v[0] == GL_BACK || v[0] == GL_FRONT_AND_BACK)
            return settings.add(cullFace, {v[0]});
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
        {{{"CullMode"}, {culled}}, cullMode},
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
    const GLState smallestSize{{GL_POINT_SIZE_MIN},
                               [](const Values& v) { glPointParameterf(GL_POINT_SIZE_MIN, v[0]); }};
    const GLState largestSize{{GL_POINT_SIZE_MAX},
                              [](const Values& v) { glPointParameterf(GL_POINT_SIZE_MAX, v[0]); }};
    const GLState fadeThreshold{{GL_POINT_FADE_THRESHOLD_SIZE}, [](const Values& v) {
                                    glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, v[0]);
                                }};
    const GLState attenuation{{GL_POINT_DISTANCE_ATTENUATION}, [](const Values& v) {
                                  glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION,
                                                     reals(v).data());
                              }};
    const GLState origin{{GL_POINT_SPRITE_COORD_ORIGIN}, [](const Values& v) {
                             glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, toInt(v[0]));
                         }};
    const Enumerants origins{{"UpperLeft", GL_UPPER_LEFT}, {"LowerLeft", GL_LOWER_LEFT}};

    // Direct3D scales points by distance only while this is on, with the same formula as GL's.
    const auto scaling = [attenuation](const Values& v, int, Settings& settings) {
        if (v[0] == 0)
            settings.add(attenuation, {1, 0, 0});
    };
    return {
        {{{"PointSize"}, {number}}, sets(pointSize)},
        {{{"PointSizeMin", "PointSize_Min"}, {number}}, sets(smallestSize)},
        {{{"PointSizeMax", "PointSize_Max"}, {number}}, sets(largestSize)},
        {{{"PointFadeThresholdSize"}, {number}}, sets(fadeThreshold)},
        {{{"PointDistanceAttenuation"}, {number, number, number}}, sets(attenuation)},
        {{{"PointScale_A"}, {number}}, sets(attenuation, only(0))},
        {{{"PointScale_B"}, {number}}, sets(attenuation, only(1))},
        {{{"PointScale_C"}, {number}}, sets(attenuation, only(2))},
        {{{"PointScaleEnable"}, {number}}, scaling},
        {{{"PointSpriteCoordOrigin"}, {origins}}, sets(origin)},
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
    return sets({{name}, [](const Values& v) { glFogfv(name, reals(v).data()); }});
}

Table fogStates() {
    const Enumerants modes{{"Linear", GL_LINEAR}, {"Exp", GL_EXP}, {"Exp2", GL_EXP2}};
    const Enumerants sources{{"FragmentDepth", GL_FRAGMENT_DEPTH}, {"FogCoord", GL_FOG_COORD}};
    const Enumerants distances{{"EyeRadial", GL_EYE_RADIAL_NV},
                               {"EyePlane", GL_EYE_PLANE},
                               {"EyePlaneAbsolute", GL_EYE_PLANE_ABSOLUTE_NV}};
    // Where GL lacks the choice, fog goes by the plane's distance.
    const auto distanceMode = [setDistance = setsFog<GL_FOG_DISTANCE_MODE_NV>()](
                                  const Values& v, int index, Settings& settings) {
        if (GLEW_NV_fog_distance)
            setDistance(v, index, settings);
    };
    // Direct3D fogs either by vertex or by pixel, GL as it sees fit, so both name GL's one mode.
    // None leaves it as it is: the other of the two may name one, and FogEnable says whether
    // there is fog at all.
    const Enumerants direct3DModes{
        {"None", GL_NONE}, {"Linear", GL_LINEAR}, {"Exp", GL_EXP}, {"Exp2", GL_EXP2}};
    const auto direct3DMode = [setMode = setsFog<GL_FOG_MODE>()](const Values& v, int index,
                                                                 Settings& settings) {
        if (v[0] != GL_NONE)
            setMode(v, index, settings);
    };
    return {
        {{{"FogMode"}, {modes}}, setsFog<GL_FOG_MODE>()},
        {{{"FogTableMode", "FogVertexMode"}, {direct3DModes}}, direct3DMode},
        {{{"FogDensity"}, {number}}, setsFog<GL_FOG_DENSITY>()},
        {{{"FogStart"}, {number}}, setsFog<GL_FOG_START>()},
        {{{"FogEnd"}, {number}}, setsFog<GL_FOG_END>()},
        {{{"FogColor"}, {number, number, number, number}}, setsFog<GL_FOG_COLOR>()},
        {{{"FogCoordSrc"}, {sources}}, setsFog<GL_FOG_COORD_SRC>()},
        {{{"FogDistanceMode"}, {distances}}, distanceMode},
    };
}

Table listPassStates() {
    Table table;
    for (const Table& part : {capabilities(), depthStates(), blendStates(), colourStates(),
                              polygonStates(), pointAndLineStates(), stencilStates(), fogStates(),
                              fixedFunctionStates(), programParameterStates(), textureStates()})
        table.insert(table.end(), part.begin(), part.end());
    return table;
}

} // namespace

const PassState* findPassState(std::string_view name) {
    static const Table table = listPassStates();
    return findState(table, name);
}

} // namespace kestrane::cg::runtime
