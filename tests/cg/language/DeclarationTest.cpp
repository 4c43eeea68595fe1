#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

using Declarations = LanguageTest;

TEST_F(Declarations, OfAnExportedEffectAreUnderstood) {
    const CGeffect effect = compile(R"(
        #pragma pack_matrix(row_major)
        #define TAPS 3
        float Script : STANDARDSGLOBAL <
            string UIWidget = "none";
            string Script = "Technique=" "Main;";
        > = 0.8;
        const int Taps = TAPS;
        const float Gain = 2;
        static const float Pi = acos(-1.0);
        shared uniform row_major float4x4 WorldXf : World <string UIWidget="None";>;
        extern half3 Tint : DIFFUSE <float UIMin = -Gain; float2 Range = {0, 1};>= {1.0h, .5f, 0};
        float Weights[Taps] : register(c4) = {1, 2, 3}, Angle <> = Pi / Gain;
        string Names[] = {"maps\default.dds", "b"};
        sampler ColourSampler : register(s3) = sampler_state { texture = (Texture); MinFilter = LINEAR; }
        texture2D Texture <string ResourceName = "">;

        typedef float4 Colour;
        struct appdata { float3 Position : POSITION; float4 UV : TEXCOORD0; };
        struct vertexOutput { float4 HPosition : POSITION; float2 UV : TEXCOORD0; };

        vertexOutput std_VS(appdata IN, uniform float4x4 Unused, uniform float2 Shift = 1) {
            vertexOutput OUT = (vertexOutput)0;
            OUT.HPosition = float4(IN.Position.xyz, 1);
            OUT.UV = Shift;
            return OUT;
        }
        Colour std_PS(vertexOutput IN, uniform float3 Colour, uniform float W[TAPS], uniform bool On) : COLOR {
            Colour *= W[2];
            return float4(Colour, On ? IN.UV.x : 0);
        }
        PixelShader Painter = compile ps_2_a std_PS(Tint * Gain, Weights, true);
        Technique Main <string Script = "Pass=p0;";> {
            Pass p0 <string Script = "Draw=geometry;";> {
                VertexShader = compile vs_2_0 "-O2" std_VS(WorldXf);
                GeometryProgram = NULL;
                ZEnable = FALSE;
                BlendFunc = int2(One, Zero);
                PixelShader = (Painter);
            };
        };)");
    std::vector<std::string> names;
    for (CGparameter each = cgGetFirstEffectParameter(effect); each;
         each = cgGetNextParameter(each))
        names.push_back(cgGetParameterName(each));
    EXPECT_THAT(names, testing::ElementsAre("Script", "Gain", "WorldXf", "Tint", "Weights", "Angle",
                                            "Names", "ColourSampler", "Texture"));
    EXPECT_STREQ(cgGetStringAnnotationValue(
                     cgGetNamedParameterAnnotation(parameter(effect, "Script"), "Script")),
                 "Technique=Main;");
    EXPECT_NEAR(valueOf(parameter(effect, "Angle"))[0], 1.5708, 0.0001);
    EXPECT_EQ(cgGetTextureStateAssignmentValue(
                  cgGetNamedSamplerStateAssignment(parameter(effect, "ColourSampler"), "Texture")),
              parameter(effect, "Texture"));

    EXPECT_THAT(result(effect), IsNear({6, 3, 0, 1}));
    cgSetParameter1f(parameter(effect, "Gain"), 1);
    EXPECT_THAT(result(effect), IsNear({3, 1.5, 0, 1}));
}

} // namespace
} // namespace kestrane::cg
