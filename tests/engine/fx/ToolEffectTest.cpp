#include <kestrane/engine/fx/FXEffect.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

using testing::Not;

using ToolEffect = FXTest;

// As an effect editor writes it: one technique with a geometry program, and one without for
// hardware that lacks them.
const char* const solidWireframe = R"(
/*
    Solid Wireframe

    Draws the edges of every triangle over its fill in a single pass. The geometry
    shader gives each corner its distance from the opposite edge, in pixels, and the
    pixel shader fades from the wire colour to the fill colour by the smallest of them.
*/

float Script : STANDARDSGLOBAL <
    string UIWidget = "none";
    string ScriptClass = "object";
    string ScriptOrder = "standard";
    string ScriptOutput = "color";
    string Script = "Technique=Technique?WireframeGP:NoGP;";
> = 0.8;

//// UN-TWEAKABLES - AUTOMATICALLY-TRACKED TRANSFORMS ////////////////

float4x4 WorldViewProjXf : WorldViewProjection < string UIWidget="None"; >;
float2 ViewportSize : VIEWPORTPIXELSIZE < string UIWidget="None"; > = {64.0f, 64.0f};

//// TWEAKABLE PARAMETERS ////////////////////

float4 FillColor : DIFFUSE <
    string UIName = "Fill Color";
    string UIWidget = "Color";
> = {0.2f, 0.4f, 1.0f, 1.0f};

float4 WireColor <
    string UIName = "Wire Color";
    string UIWidget = "Color";
> = {1.0f, 1.0f, 1.0f, 1.0f};

float WireWidth <
    string UIWidget = "slider";
    float UIMin = 0.5;
    float UIMax = 10.0;
    float UIStep = 0.5;
    string UIName = "Wire Width";
> = 1.5;

//////// CONNECTOR DATA STRUCTURES ///////////

struct appdata {
    float3 Position : POSITION;
    float4 UV : TEXCOORD0;
};

struct vertexOutput {
    float4 HPosition : POSITION;
    float2 UV : TEXCOORD0;
};

struct geomOutput {
    float4 HPosition : POSITION;
    float2 UV : TEXCOORD0;
    float3 EdgeDist : TEXCOORD1;
};

///////// SHADER FUNCTIONS ///////////////

vertexOutput std_VS(appdata IN)
{
    vertexOutput OUT = (vertexOutput)0;
    OUT.HPosition = mul(WorldViewProjXf, float4(IN.Position.xyz, 1.0));
    OUT.UV = IN.UV.xy;
    return OUT;
}

float2 to_pixels(float4 P)
{
    return ViewportSize * (P.xy / P.w) * 0.5;
}

TRIANGLE
TRIANGLE_OUT
void wire_GS(AttribArray<float4> position : POSITION,
             AttribArray<float2> uv : TEXCOORD0)
{
    float2 p0 = to_pixels(position[0]);
    float2 p1 = to_pixels(position[1]);
    float2 p2 = to_pixels(position[2]);
    float2 v0 = p2 - p1;
    float2 v1 = p2 - p0;
    float2 v2 = p1 - p0;
    float area = abs(v1.x * v2.y - v1.y * v2.x);

    geomOutput OUT;
    OUT.HPosition = position[0];
    OUT.UV = uv[0];
    OUT.EdgeDist = float3(area / length(v0), 0, 0);
    emitVertex(OUT);
    OUT.HPosition = position[1];
    OUT.UV = uv[1];
    OUT.EdgeDist = float3(0, area / length(v1), 0);
    emitVertex(OUT);
    OUT.HPosition = position[2];
    OUT.UV = uv[2];
    OUT.EdgeDist = float3(0, 0, area / length(v2));
    emitVertex(OUT);
    restartStrip();
}

float4 wire_PS(geomOutput IN) : COLOR
{
    float d = min(IN.EdgeDist.x, min(IN.EdgeDist.y, IN.EdgeDist.z));
    float I = exp2(-2.0 * d * d / (WireWidth * WireWidth));
    return lerp(FillColor, WireColor, I);
}

float4 fill_PS(vertexOutput IN) : COLOR
{
    return FillColor;
}

///////////////////////////////////////
/// TECHNIQUES ////////////////////////
///////////////////////////////////////

technique WireframeGP <
    string Script = "Pass=p0;";
> {
    pass p0 <
        string Script = "Draw=geometry;";
    > {
        VertexProgram = compile gp4vp std_VS();
        GeometryProgram = compile gp4gp wire_GS();
        FragmentProgram = compile gp4fp wire_PS();
        DepthTestEnable = true;
        DepthMask = true;
        CullFaceEnable = false;
        BlendEnable = false;
    }
}

technique NoGP <
    string Script = "Pass=p0;";
> {
    pass p0 <
        string Script = "Draw=geometry;";
    > {
        VertexProgram = compile arbvp1 std_VS();
        FragmentProgram = compile arbfp1 fill_PS();
        DepthTestEnable = true;
        DepthMask = true;
    }
}
)";

TEST_F(ToolEffect, DrawsTheWireOfEachTriangleThatAGeometryProgramFinds) {
    const auto material = addEffect("wire", solidWireframe);
    // Both techniques validate, though the script offers only the first: "NoGP;" names none.
    EXPECT_THAT(log.take(), Not(HasSubstr("did not validate")));
    ASSERT_EQ(material->getFXEffect()->getTechniqueCount(), 1u);
    EXPECT_EQ(material->getFXEffect()->getTechniqueNameAt(0), "WireframeGP");
    material->getParameterByName("WorldViewProjXf")
        ->setParameterValue("1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1");

    // Two triangles that meet on a diagonal through the middle of the frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    manager.bindMaterial("wire");
    manager.shade(std::vector<boost::function<void()>>{[] {
        glBegin(GL_TRIANGLES);
        for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}})
            glVertex2i(x, y);
        glEnd();
    }});
    EXPECT_THAT(centrePixel(), IsColour(1, 1, 1));
    EXPECT_THAT(pixelAt(16, 44), IsColour(0.2f, 0.4f, 1));
    EXPECT_THAT(pixelAt(44, 16), IsColour(0.2f, 0.4f, 1));
}

TEST_F(ToolEffect, CompilesWithAWarningAStructWhoseUnwrittenMemberRepeatsASemantic) {
    // A position for the rasteriser and one kept in world space, both marked POSITION, of which
    // the vertex shader fills only the first.
    addEffect("twice", R"(
float4x4 WorldViewProj : WorldViewProjection;
float4 SurfaceColor = {1.0, 0.5, 0.0, 1.0};

struct VS_OUTPUT {
    float4 Pos : POSITION;
    float4 WorldPos : POSITION;
    float4 Col : COLOR0;
};

VS_OUTPUT mainVS(float4 pos : POSITION)
{
    VS_OUTPUT Out;
    Out.Pos = pos;
    Out.Col = SurfaceColor;
    return Out;
}

float4 mainPS(float4 col : COLOR0) : COLOR { return col; }

technique Main {
    pass P0 {
        VertexProgram = compile arbvp1 mainVS();
        FragmentProgram = compile arbfp1 mainPS();
    }
}
)");
    EXPECT_THAT(log.take(),
                AllOf(HasSubstr("[INFO] Compiler log:\n"),
                      HasSubstr("effect(11) : warning: outputs share the semantic POSITION0"),
                      Not(HasSubstr("did not validate"))));
    EXPECT_THAT(draw("twice"), IsColour(1, 0.5f, 0));
}

} // namespace
} // namespace kestrane::engine::fx
