#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

using testing::HasSubstr;

class Varyings : public LanguageTest {
protected:
    /// An effect with those of the functions `vertex` and `fragment` that the source has.
    CGeffect programs(const std::string& source, const std::string& states = "") {
        const auto state = [&](const std::string& entry) {
            return source.find(entry + "(") == std::string::npos
                       ? ""
                       : entry + "Program = compile latest " + entry + "();";
        };
        return compile(source + "technique { pass {" + state("vertex") + state("fragment") +
                       states + "} }");
    }

    struct Case {
        std::string source;
        Float4 expected;
    };

    void check(std::initializer_list<Case> cases) {
        for (const auto& [source, expected] : cases) {
            SCOPED_TRACE(source);
            EXPECT_THAT(result(programs(source)), IsNear(expected));
        }
    }
};

TEST_F(Varyings, ComeFromTheFixedFunctionArrays) {
    glNormal3f(1, 2, 3);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glSecondaryColor3f(0.5f, 0.6f, 0.7f);
    glVertexAttrib4f(1, 9, 8, 7, 6);
    for (int unit = 0; unit < 8; ++unit)
        glMultiTexCoord2f(GL_TEXTURE0 + unit, float(unit), 5);
    for (const auto& [semantic, expected] : {Case{"Normal", {1, 2, 3, 1}},
                                             {"ATTR2", {1, 2, 3, 1}},
                                             {"COLOR", {0.1, 0.2, 0.3, 0.4}},
                                             {"COLOR1", {0.5, 0.6, 0.7, 1}},
                                             {"BLENDWEIGHT", {9, 8, 7, 6}},
                                             {"texcoord3", {3, 5, 0, 1}},
                                             {"ATTR12", {4, 5, 0, 1}},
                                             {"TANGENT", {6, 5, 0, 1}},
                                             {"BINORMAL0", {7, 5, 0, 1}}})
        check({{"void vertex(inout float4 p : POSITION, float4 a : " + semantic +
                    ", out float4 b : TEXCOORD5) { b = a; }"
                    "float4 fragment(float4 c : TEXCOORD5) : COLOR { return c; }",
                expected}});
}

TEST_F(Varyings, BindBySemantic) {
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glTexCoord2f(3, 4);
    check({
        {R"(struct Out { float4 p : HPOS; float2x2 m : TEXCOORD2; float3 n : NORMAL; float4 c : COL1; };
            Out vertex(float4 p : POSITION) { Out o = {p, 1, 2, 3, 4, 5, 6, 7, 2, 2, 2, 2}; return o; }
            float4 fragment(float3 m : NORMAL, float2 n : TEXCOORD3, float4 c : COLOR1) : COLOR {
                return float4(n, m.z, c.x);
            })",
         {3, 4, 7, 1}},
        {R"(struct Out { float4 p : POSITION; float a; int b : TEXCOORD0; float f : FOG; float u : TEXCOORD9; };
            void vertex(float4 p : POSITION, out Out o) { o.p = p; o.a = 5; o.b = 3; o.f = 2; o.u = 8; }
            float4 fragment(Out i) : SV_Target { return float4(i.a, i.b, i.f, i.u); })",
         {5, 3, 2, 8}},
        {R"(varying in float4 position : POSITION; out float4 clip : POSITION; out float4 tint : COLOR;
            void vertex() { clip = position; tint = 0.25; })",
         {0.25, 0.25, 0.25, 0.25}},
        {"half4 fragment(half4 c : COLOR0, float2 uv : TEXCOORD) : COLOR { return half4(c.yz, uv); "
         "}",
         {0.2, 0.3, 3, 4}},
        {R"(float4 fragment(float2 p : WPOS, float face : FACE) : COLOR {
                return float4(p.x, ddx(3 * p.x), fwidth(p.x - 2 * p.y), face);
            })",
         {8.5, 3, 3, 1}},
        {"float4 fragment(float4 c : COLOR) : COLOR { clip(c - 0.15); return 1; }", {0, 0, 0, 0}},
        {"float4 fragment(float4 c : COLOR) : COLOR { if (c.x < 0) discard; return 1; }",
         {1, 1, 1, 1}},
    });
}

TEST_F(Varyings, HandOnTheOneOfTwoOutputsOfASemanticThatIsWritten) {
    // Were the unwritten position handed on, the quad would shrink to a point. The helpers are
    // written as exporters and hand-written hosts write them.
    const std::string declarations = R"(
        struct Out { float4 world : POSITION; float4 clip : POSITION; float4 c : TEXCOORD0; };
        float4 fragment(float4 c : TEXCOORD0) : COLOR { return c; }
        Out make(float4 p) { Out o; o.clip = p; o.c = 0.5; return o; }
        void fill(float4 p, out Out o) { o.clip = p; o.c = 0.5; }
        void place(inout Out o, float4 p) { o.clip.xyz = p.xyz; o.clip.w = 1; }
        struct Vertex { Out o; float4 clip() { return o.clip; } void set(float4 p) { o.clip = p; } };
    )";
    for (const char* vertex : {
             "Out vertex(float4 p : POSITION) { Out o; o.clip = p; o.c = 0.5; return o; }",
             "void vertex(float4 p : POSITION, out Out o) { o.clip.xyz = p.xyz; o.clip.w = 1; "
             "o.c = 0.5; }",
             "Out vertex(float4 p : POSITION) { return make(p); }",
             "Out vertex(float4 p : POSITION) { Out o = (Out)0; o = make(p); return o; }",
             "Out vertex(float4 p : POSITION) { Out a, b; a = make(p); b = a; b.c = 0.5;\n"
             "    if (p.x > 0) return a; return b; }",
             "Out vertex(float4 p : POSITION) { Out o; fill(p, o); return o; }",
             "void vertex(float4 p : POSITION, out Out o) { fill(p, o); }",
             "void vertex(float4 p : POSITION, out Out o) { o.c = 0.5; place(o, p); }",
             "Out vertex(float4 p : POSITION) { Vertex v; v.o.c = 0.5; v.set(p); return v.o; }",
             "Out vertex(float4 p : POSITION) { Out o[2]; o[1] = make(p); return o[1]; }",
             "Out vertex(float4 p : POSITION) { Out o; o.c = 0.5;\n"
             "    for (int i = 0; i < 3; i++) { if (i < 2) continue; o.clip = p; break; }\n"
             "    return o; }",
             "Out vertex(float4 p : POSITION) { Out o; o.c = 0.5;\n"
             "    switch (int(p.x > 0)) { case 0: o.clip = p; break; default: fill(p, o); }\n"
             "    return o; }",
         }) {
        SCOPED_TRACE(vertex);
        EXPECT_THAT(result(programs(declarations + vertex)), IsNear({0.5, 0.5, 0.5, 0.5}));
        EXPECT_THAT(listing(), HasSubstr("effect(8) : warning: outputs share the semantic "
                                         "POSITION0; only the one that is written is handed on"));
    }
    // Where either may be written, it cannot be told which to hand on.
    for (const char* vertex : {
             "Out vertex(float4 p : POSITION) { Out o = {p, p, 1}; o.world = o.clip = p; return o; "
             "}",
             "Out vertex(float4 p : POSITION) { Out o = make(p); o.world = p; return o; }",
             "Out vertex(float4 p : POSITION) { Out a = make(p), b; b.world = p;\n"
             "    if (p.x > 0) return a; return b; }",
             "void vertex(float4 p : POSITION, out Out o) { o.world = p; if (p.x > 0) fill(p, o); "
             "}",
             "Out vertex(float4 p : POSITION) { Out o[2]; o[0].world = p; o[1].clip = p; "
             "return o[1]; }",
         }) {
        SCOPED_TRACE(vertex);
        const CGeffect both = programs(declarations + vertex);
        EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(both)));
        EXPECT_THAT(listing(),
                    HasSubstr("effect(8) : error: two outputs have the semantic POSITION0"));
        cgGetError();
    }
}

TEST_F(Varyings, ReachDepthAndSeveralColourBuffers) {
    attach(GL_COLOR_ATTACHMENT1, GL_RGBA32F);
    const std::array<GLenum, 2> buffers{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers.data());
    const CGeffect effect = programs("void fragment(out float4 c[2] : COLOR, out float d : DEPTH) "
                                     "{ c[0] = 2; c[1] = 3; d = .25; }",
                                     "DepthTestEnable = true;");
    EXPECT_THAT(result(effect), IsNear({2, 2, 2, 2}));
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    EXPECT_THAT(floatsAt(8, 8), IsNear({3, 3, 3, 3}));
    float depth = 0;
    glReadPixels(8, 8, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25, 0.001);
}

TEST_F(Varyings, SizePointsEvenWhenTheFragmentProgramSharesTheStruct) {
    const CGeffect effect = programs(R"(
        struct Out { float4 p : POSITION; float size : PSIZE; };
        Out vertex(float4 p : POSITION) { Out o = {p, 8}; return o; }
        float4 fragment(Out i) : COLOR { return i.size; })");
    cgSetPassState(firstPass(effect));
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    cgResetPassState(firstPass(effect));
    EXPECT_THAT(floatsAt(11, 11), IsNear({8, 8, 8, 8}));
}

TEST_F(Varyings, FlowBetweenProgramsOfEveryUsualProfile) {
    const std::string source = R"(
        float4 vertex(float4 p : POSITION, out float2 t : TEXCOORD1) : POSITION { t = 0.25; return p; }
        float4 fragment(float2 t : TEXCOORD1) : COLOR { return float4(t, 0.5, 1); })";
    for (const auto& [vertex, fragment] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"arbvp1", "arbfp1"},
             {"vp20", "fp20"},
             {"vp30", "fp30"},
             {"VP40", "fp40"},
             {"gp4vp", "gp4fp"},
             {"gp5vp", "gp5fp"},
             {"gp4", "gp5"},
             {"glslv", "glslf"},
             {"glsl", "latest"},
             {"vs_1_1", "ps_2_0"},
             {"vs_2_0", "ps_2_a"},
             {"vs_3_0", "ps_3_0"},
         }) {
        SCOPED_TRACE(vertex);
        const CGeffect effect =
            compile(source + "technique { pass { VertexProgram = compile " + vertex + " vertex();" +
                    "FragmentProgram = compile " + fragment + " fragment(); } }");
        EXPECT_THAT(result(effect), IsNear({0.25, 0.25, 0.5, 1}));
        cgDestroyEffect(effect);
    }
}

TEST_F(Varyings, IncludeTheMatricesOfGL) {
    glTranslatef(0.25f, 0.125f, 0);
    glMatrixMode(GL_PROJECTION);
    glScalef(2, 4, 1);
    const auto showing = [](const std::string& expression) {
        return "float4x4 global : state.matrix.modelview[0].invtrans;"
               "float4 fragment(uniform float4x4 own : STATE.MATRIX.MVP) : COLOR { return " +
               expression + "; }";
    };
    check({{showing("mul(own, float4(1, 1, 0, 1))"), {2.5, 4.5, 0, 1}},
           {showing("global[3]"), {-0.25, -0.125, 0, 1}},
           {showing("glstate.matrix.mvp[1]"), {0, 4, 0, 0.5}},
           {showing("glstate.matrix.inverse.modelview[0]._m03_m13.xyxy"),
            {-0.25, -0.125, -0.25, -0.125}},
           {showing("state.matrix.projection.inverse.row[1]"), {0, 0.25, 0, 0}},
           {showing("glstate.matrix.texture[1][2]"), {0, 0, 1, 0}}});
}

TEST_F(Varyings, PassThroughTheTessellationStages) {
    // The patch lies in one corner. Only the points that are added to it reach the middle.
    const CGeffect effect = programs(R"(
        float level = 1;
        struct Corner { float4 position : POSITION; float size : TEXCOORD0; };
        Corner vertex(float4 p : POSITION) { Corner c = {p, 3}; return c; }
        PATCH_3 Corner control(AttribArray<Corner> corners, int id : CONTROLPOINTID,
                               out float3 edges : EDGETESS, out float inner : INNERTESS,
                               out float whole : TEXCOORD1, out AttribArray<float> ids : TEXCOORD2) {
            ids[id] = id;
            edges[id] = level;
            if (id == 0) { inner = level; whole = 7; }
            Corner c = corners[id];
            c.size += corners.length;
            return c;
        }
        float4 evaluate(AttribArray<float4> p : POSITION, AttribArray<float> size : TEXCOORD0,
                        AttribArray<float> ids : TEXCOORD2, float whole : TEXCOORD1, float3 at : UV,
                        out float4 seen : TEXCOORD0) : POSITION {
            seen = float4(size[2], whole, ids[1], ids[2]);
            return at.x * p[0] + at.y * p[1] + at.z * p[2] + float4(1, 1, 0, 0) * 16 * at.y * at.z;
        }
        float4 fragment(float4 seen : TEXCOORD0) : COLOR { return seen; })",
                                     "TessellationControlProgram = compile gp5tcp control();"
                                     "TessellationEvaluationProgram = compile gp5tep evaluate();");
    ASSERT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
    for (const auto& [level, expected] : {std::pair{1.0f, Float4{}}, {4.0f, Float4{6, 7, 1, 2}}}) {
        cgSetParameter1f(parameter(effect, "level"), level);
        glClear(GL_COLOR_BUFFER_BIT);
        cgSetPassState(firstPass(effect));
        glBegin(GL_PATCHES);
        glVertex2f(-1, -1);
        glVertex2f(0, -1);
        glVertex2f(-1, 0);
        glEnd();
        cgResetPassState(firstPass(effect));
        EXPECT_THAT(floatsAt(8, 8), IsNear(expected)) << level;
    }
}

} // namespace
} // namespace kestrane::cg
