#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

using testing::HasSubstr;

class Geometry : public LanguageTest {
protected:
    /// An effect whose pass runs `vertex`, `geometry` and `fragment` under those profiles.
    CGeffect programs(const std::string& source, const char* vertex = "gp4vp",
                      const char* geometry = "gp4gp", const char* fragment = "gp4fp") {
        return compile(source + "technique { pass {" + "VertexProgram = compile " + vertex +
                       " vertex(); GeometryProgram = compile " + geometry +
                       " geometry(); FragmentProgram = compile " + fragment + " fragment(); } }");
    }

    /// Draws the corners with the pass and returns the frame's pixel at (x, y).
    Float4 drawn(CGeffect effect, GLenum primitive,
                 const std::vector<std::array<float, 2>>& corners, int x, int y) {
        EXPECT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
        glClear(GL_COLOR_BUFFER_BIT);
        cgSetPassState(firstPass(effect));
        glBegin(primitive);
        for (const auto& [cornerX, cornerY] : corners)
            glVertex2f(cornerX, cornerY);
        glEnd();
        cgResetPassState(firstPass(effect));
        return floatsAt(x, y);
    }

    static constexpr const char* vertex =
        "float4 vertex(float4 p : POSITION, out float4 c : COLOR0) : POSITION { c = 0.5; return p; "
        "}\n"
        "float4 fragment(float4 c : COLOR0, float4 t : TEXCOORD1) : COLOR { return c + t; }\n";
};

TEST_F(Geometry, ReadEveryVertexOfTheirInputPrimitive) {
    // Each program paints the vertices' average and their count over the whole frame. A colour
    // that is left short is filled in from (0, 0, 0, 1).
    const std::string emitQuad = R"(
        float4 centre = 0;
        for (int i = 0; i < p.length; i++)
            centre += p[i] / p.length;
        float2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; i++)
            emitVertex(float4(corners[i], 0, 1) : POSITION, float4(centre.xy, p.length, 0) : TEXCOORD1,
                       0 : COLOR0);
    })";
    struct Case {
        const char* word;
        GLenum primitive;
        std::vector<std::array<float, 2>> corners;
        Float4 expected;
    };
    for (const Case& c : {
             Case{"POINT", GL_POINTS, {{0.5f, 0.25f}}, {0.5f, 0.25f, 1, 1}},
             Case{"LINE", GL_LINES, {{1, 0}, {0, 1}}, {0.5f, 0.5f, 2, 1}},
             Case{"LINE_ADJ",
                  GL_LINES_ADJACENCY,
                  {{1, 0}, {0, 1}, {0, 0}, {-1, 1}},
                  {0, 0.5f, 4, 1}},
             Case{"TRIANGLE", GL_TRIANGLES, {{0.75f, 0}, {0, 0.75f}, {0, 0}}, {0.25f, 0.25f, 3, 1}},
             Case{"TRIANGLE_ADJ",
                  GL_TRIANGLES_ADJACENCY,
                  {{1, 0}, {0, 1}, {0, 0}, {-1, 1}, {0.5f, 0}, {-0.5f, 0}},
                  {0, 1.0f / 3, 6, 1}},
         }) {
        SCOPED_TRACE(c.word);
        const CGeffect effect =
            programs(std::string(vertex) + c.word +
                     " TRIANGLE_OUT void geometry(AttribArray<float4> p : POSITION) {" + emitQuad);
        EXPECT_THAT(drawn(effect, c.primitive, c.corners, 3, 12), IsNear(c.expected));
        cgDestroyEffect(effect);
    }
}

TEST_F(Geometry, EmitSeveralValuesForEachVertexAndRestartTheirStrips) {
    // Two triangles apart, each in colours of its own. Were the strip not restarted between them,
    // the triangles that joined them would cover the gap in the middle. Colours are clamped.
    const CGeffect effect = programs(std::string(vertex) + R"(
        struct Corner { float4 place : POSITION; float4 tint : TEXCOORD1; };
        void mirrored(float4 p, float side) {
            Corner c = {p * float4(side, 1, 1, 1), float4(0, 0, side > 0 ? 1 : 2, 0)};
            emitVertex(c, float3(1, side, 0) : COLOR0);
        }
        TRIANGLE void geometry(AttribArray<float4> p : POSITION, AttribArray<float4> c : COLOR0) {
            for (int i = 0; i < 3; i++)
                emitVertex(p[i] : POSITION, c[i] : COLOR0, float4(0, 0, 0, 4) : TEXCOORD1);
            restartStrip();
            for (int i = 0; i < 3; i++)
                mirrored(p[i], -1);
        })");
    const std::vector<std::array<float, 2>> corners{{-0.9f, -0.9f}, {-0.1f, -0.9f}, {-0.9f, 0.9f}};
    EXPECT_THAT(drawn(effect, GL_TRIANGLES, corners, 2, 4), IsNear({0.5f, 0.5f, 0.5f, 4.5f}));
    EXPECT_THAT(drawn(effect, GL_TRIANGLES, corners, 13, 4), IsNear({1, 0, 2, 1}));
    EXPECT_THAT(drawn(effect, GL_TRIANGLES, corners, 8, 4), IsNear({0, 0, 0, 0}));
}

TEST_F(Geometry, HandOnTheIdOfThePrimitiveOrTheOneTheyEmit) {
    // Two triangles that cover the frame, each painted by its id: the lower left is the first.
    const std::vector<std::array<float, 2>> corners{{-1, -1}, {1, -1}, {-1, 1},
                                                    {1, -1},  {1, 1},  {-1, 1}};
    const std::string painted = R"(
        float4 vertex(float4 p : POSITION) : POSITION { return p; }
        float4 fragment(int id : PRIMITIVEID) : COLOR { return float4(id, 10 - id, 0, 1); }
        TRIANGLE void passing(AttribArray<float4> p : POSITION) {
            for (int i = 0; i < 3; i++)
                emitVertex(p[i] : POSITION);
        }
        struct Corner { float4 place : POSITION; int id : PRIMITIVEID; };
        TRIANGLE void renumbering(AttribArray<float4> p : POSITION, int id : PRIMITIVEID) {
            Corner c;
            c.id = 2 * id + 5;
            for (int i = 0; i < 3; i++) {
                c.place = p[i];
                emitVertex(c);
            }
        }
        TRIANGLE void once(AttribArray<float4> p : POSITION, uint id : SV_PrimitiveID) {
            emitVertex(p[0] : POSITION, id + 3 : PRIMITIVEID);
            emitVertex(p[1] : POSITION);
            emitVertex(p[2] : POSITION);
        })";
    struct Case {
        const char* geometry;
        Float4 first;
        Float4 second;
    };
    for (const Case& c : {
             Case{"passing", {0, 10, 0, 1}, {1, 9, 0, 1}},
             Case{"renumbering", {5, 5, 0, 1}, {7, 3, 0, 1}},
             Case{"once", {3, 7, 0, 1}, {4, 6, 0, 1}},
             Case{nullptr, {0, 10, 0, 1}, {1, 9, 0, 1}},
         }) {
        SCOPED_TRACE(c.geometry ? c.geometry : "without a geometry program");
        const std::string geometry =
            c.geometry ? std::string("GeometryProgram = compile gp4gp ") + c.geometry + "();" : "";
        const CGeffect effect =
            compile(painted + "technique { pass { VertexProgram = compile gp4vp vertex();" +
                    geometry + "FragmentProgram = compile gp4fp fragment(); } }");
        EXPECT_THAT(drawn(effect, GL_TRIANGLES, corners, 2, 2), IsNear(c.first));
        EXPECT_THAT(drawn(effect, GL_TRIANGLES, corners, width - 3, height - 3), IsNear(c.second));
        cgDestroyEffect(effect);
    }
}

TEST_F(Geometry, RunUnderEveryProfileForThem) {
    const std::string source = std::string(vertex) + R"(
        TRIANGLE void geometry(AttribArray<float4> p : POSITION, AttribArray<float4> c : COLOR) {
            for (int i = 0; i < 3; i++)
                emitVertex(p[i] * float4(3, 3, 1, 1) : POSITION, c[i] : COLOR, 0.25 : TEXCOORD1);
        })";
    for (const char* profile : {"gp4gp", "gp5gp", "glslg", "latest", "gp4", "gs_4_0"}) {
        SCOPED_TRACE(profile);
        const CGeffect effect = programs(source, "gp4vp", profile, "gp4fp");
        EXPECT_THAT(drawn(effect, GL_TRIANGLES, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0.2f}}, 3, 3),
                    IsNear({0.75f, 0.5f, 0.5f, 1.5f}));
        cgDestroyEffect(effect);
    }
}

TEST_F(Geometry, ReserveRoomForAsManyVerticesAsTheyEmit) {
    // What a primitive may emit is reserved for every one, so it is worked out where it can be.
    struct Case {
        const char* body;
        GLint vertices;
    };
    for (const Case& c : {
             Case{"for (int i = 0; i < p.length; i++) emitVertex(p[i] : POSITION);", 3},
             Case{"for (int i = 2; i >= 0; --i) { emit(p[i]); if (i == 1) emit(p[0]); }", 6},
             Case{"for (int i = 0; i < 4; i++) { emit(p[0]); i += 1; }", 128},
             Case{"for (int i = 0; i < count; i++) emit(p[0]);", 128},
             Case{"emit(p[0]); restartStrip(); emit(p[1]);", 2},
         }) {
        SCOPED_TRACE(c.body);
        const CGeffect effect = programs(std::string(vertex) + R"(
            int count = 3;
            void emit(float4 p) { emitVertex(p : POSITION, p : TEXCOORD1); }
            TRIANGLE void geometry(AttribArray<float4> p : POSITION) {)" +
                                         c.body + "}");
        ASSERT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
        cgSetPassState(firstPass(effect));
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        GLint vertices = 0;
        glGetProgramiv(GLuint(program), GL_GEOMETRY_VERTICES_OUT, &vertices);
        cgResetPassState(firstPass(effect));
        EXPECT_EQ(vertices, c.vertices);
        cgDestroyEffect(effect);
    }
}

TEST_F(Geometry, HandOnTheOneOfTheMembersThatShareASemanticThatTheyWrite) {
    const std::string corner = std::string(vertex) + R"(
        struct Corner { float4 a : POSITION; float4 b : POSITION; float4 t : TEXCOORD1; };
        TRIANGLE void geometry(AttribArray<float4> p : POSITION) {
            for (int i = 0; i < 3; i++) {
                Corner o;
                o.b = p[i];
                o.t = float4(0, 0, 0.25, 0);)";
    const std::string emit = R"(
                emitVertex(o, float4(0.25, 0.5, 0, 1) : COLOR0);
            }
        })";
    const std::vector<std::array<float, 2>> corners{{-0.9f, -0.9f}, {-0.1f, -0.9f}, {-0.9f, 0.9f}};
    EXPECT_THAT(drawn(programs(corner + emit), GL_TRIANGLES, corners, 2, 4),
                IsNear({0.25f, 0.5f, 0.25f, 1}));
    EXPECT_THAT(listing(), HasSubstr("only the one that is written is handed on"));

    const CGeffect both = programs(corner + "o.a = p[i];" + emit);
    EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(both)));
    EXPECT_THAT(listing(),
                HasSubstr("effect(10) : error: two outputs have the semantic POSITION0\n"));
    cgGetError();
}

TEST_F(Geometry, AreRefusedWhereTheyCannotRun) {
    for (const auto& [states, reason] : std::initializer_list<std::pair<std::string, const char*>>{
             {"VertexProgram = compile gp4vp emitting();",
              "\"emitVertex\" needs a geometry program"},
             {"VertexProgram = compile gp4vp vertex(); GeometryProgram = compile gp4vp geometry();",
              "not a profile for geometry programs"},
             {"VertexProgram = compile gp4vp vertex(); GeometryProgram = compile gp4gp pairs();",
              "a triangles primitive has 3 vertices"},
             {"VertexProgram = compile gp4vp vertex(); GeometryProgram = compile gp4gp returns();",
              "returns nothing"},
             {"VertexProgram = compile gp4vp vertex(); GeometryProgram = compile gp4gp writes();",
              "hands on only what it emits"},
         }) {
        SCOPED_TRACE(states);
        const CGeffect effect = compile(std::string(vertex) + R"(
            TRIANGLE void geometry(AttribArray<float4> p : POSITION) { emitVertex(p[0] : POSITION); }
            TRIANGLE void pairs(AttribArray<float4, 2> p : POSITION) { emitVertex(p[0] : POSITION); }
            float4 returns(AttribArray<float4> p : POSITION) : POSITION { return p[0]; }
            void writes(AttribArray<float4> p : POSITION, out float4 q : POSITION) { q = p[0]; }
            float4 emitting(float4 p : POSITION) : POSITION { emitVertex(p : POSITION); return p; }
            technique { pass {)" + states +
                                        "} }");
        EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(effect)));
        EXPECT_THAT(listing(), HasSubstr(reason));
        cgGetError();
        cgDestroyEffect(effect);
    }
}

} // namespace
} // namespace kestrane::cg
