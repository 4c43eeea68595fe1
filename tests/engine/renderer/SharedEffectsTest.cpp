#include <kestrane/engine/renderer/IRenderer.h>
#include <support/RenderTest.h>

#include <cmath>
#include <tuple>

namespace kestrane::engine::renderer {
namespace {

using namespace test;

/// One node of a case: where it stands, how far it is turned about z, and its material's values.
struct Placing {
    float x;
    float degrees;
    std::vector<std::pair<std::string, std::string>> values;
};

/// A colour that the picture must show at a place of the world.
struct Probe {
    float x, y;
    float red, green, blue;
};

/// An effect of one pass, drawn on several nodes with their own materials.
struct Authored {
    const char* name;
    std::string effect;
    std::vector<Placing> nodes;
    std::vector<Probe> probes;
};

std::ostream& operator<<(std::ostream& stream, const Authored& authored) {
    return stream << authored.name;
}

/// The same effect with an empty pass after its own, which a frame cannot keep applied.
std::string withSecondPass(std::string effect) {
    return effect.insert(effect.rfind('}'), "    pass Again {}\n");
}

/// Draws every case's effect on its nodes in one frame, and the same effect with a second pass on
/// the same nodes in another: the pictures are the same.
class SharedEffect : public RenderTest, public testing::WithParamInterface<Authored> {
protected:
    SharedEffect() {
        for (const auto& [file, colour] : {std::pair{"red.png", Pixel{255, 0, 0}},
                                           {"green.png", Pixel{0, 255, 0}},
                                           {"blue.png", Pixel{0, 0, 255}}})
            Picture(2, 2, colour).save((data / file).string());
        for (const auto& [file, left, right] :
             {std::tuple{"red-green.png", Pixel{255, 0, 0}, Pixel{0, 255, 0}},
              {"blue-white.png", Pixel{0, 0, 255}, Pixel{255, 255, 255}}})
            saveHalves((data / file).string(), left, right);
    }

    /// Nodes of the effect in the layer `layer`, with materials of their own.
    void addNodes(const std::string& layer, const std::string& effectText) {
        addEffect(layer, effectText);
        int index = 0;
        for (const Placing& placing : GetParam().nodes) {
            const std::string id = layer + std::to_string(index++);
            const auto material = makeMaterial(id, layer, placing.values);
            sceneManager->addMaterial(material);
            const auto node = makeShape(id, makeQuad(id), material, {placing.x, 0, 0});
            node->rotate(
                Eigen::AngleAxisf(placing.degrees * float(M_PI) / 180, Eigen::Vector3f::UnitZ())
                    .toRotationMatrix());
            node->addToLayer(layer);
            root->addNode(node);
        }
    }

    Picture pictureOfLayer(const std::string& layer) {
        viewport->getSceneRenderer()->setRenderLayers({layer});
        EXPECT_TRUE(drawUntil([&] { return !fxManager->getResourceManager()->isLoading(); }));
        draw();
        return frame();
    }
};

TEST_P(SharedEffect, DrawsEachNodeAsAPassThatIsSetForItAlone) {
    addNodes("kept", GetParam().effect);
    addNodes("unkept", withSecondPass(GetParam().effect));
    show();

    const Picture unkept = pictureOfLayer("unkept");
    const Picture kept = pictureOfLayer("kept");
    EXPECT_EQ(kept.shareDiffering(unkept), 0);
    for (const Probe& probe : GetParam().probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
        const Eigen::Vector2i pixel = pixelOf(probe.x, probe.y);
        EXPECT_THAT(kept.at(pixel.x(), pixel.y()), IsColour(probe.red, probe.green, probe.blue));
        EXPECT_THAT(unkept.at(pixel.x(), pixel.y()), IsColour(probe.red, probe.green, probe.blue));
    }
}

// Squares of half size 1 at x = -2.5, 0 and 2.5, seen from above over x and y from -4 to 4.
const float half = std::sqrt(0.5f);

// A shader editor's tweakables, of which only the middle material sets one: the others, made
// before and after it, keep the effect's own values.
const std::string tweakables = R"(
    float4x4 WorldViewProj : WorldViewProjection < string UIWidget = "None"; >;
    float4 Tint < string UIName = "Tint"; string UIWidget = "Color"; > = float4(1, 0, 0, 1);
    int CullFront < string UIName = "Cull front faces"; int UIMin = 0; int UIMax = 1; > = 0;
    float4 std_VS(float3 Position : POSITION) : POSITION {
        return mul(WorldViewProj, float4(Position, 1));
    }
    float4 std_PS() : COLOR { return Tint; }
    technique Main < string Script = "Pass=p0;"; > {
        pass p0 < string Script = "Draw=geometry;"; > {
            VertexProgram = compile vp40 std_VS();
            FragmentProgram = compile fp40 std_PS();
            CullFaceEnable = CullFront;
            CullFace = Front;
        }
    })";

const Authored authored[] = {
    // A modelling tool's effect: UI annotations, and a program chosen by the material.
    {"ProgramsChosenByAMaterialValue",
     R"(
        float4x4 WorldViewProj : WorldViewProjection < string UIWidget = "None"; >;
        int Mode < string UIName = "Mode"; string UIWidget = "Slider"; int UIMin = 0; int UIMax = 2; > = 0;
        float4 placeVS(float3 position : POSITION) : POSITION {
            return mul(WorldViewProj, float4(position, 1));
        }
        float4 paintPS(uniform float4 colour) : COLOR { return colour; }
        fragmentshader paints[3] = { compile fp40 paintPS(float4(1, 0, 0, 1)),
                                     compile fp40 paintPS(float4(0, 1, 0, 1)),
                                     compile fp40 paintPS(float4(0, 0, 1, 1)) };
        technique Main {
            pass p0 {
                DepthTestEnable = true;
                VertexProgram = compile vp40 placeVS();
                FragmentProgram = (paints[Mode]);
            }
        })",
     {{-2.5f, 0, {{"Mode", "0"}}}, {0, 0, {{"Mode", "1"}}}, {2.5f, 0, {{"Mode", "2"}}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 0, 0, 1}}},

    // A shader editor's effect: states that follow the material's tweakables.
    {"StatesFromMaterialValues",
     R"(
        float4x4 WorldViewProj : WorldViewProjection < string UIWidget = "None"; >;
        float3 SurfaceColor : DIFFUSE < string UIName = "Surface"; string UIWidget = "Color"; > = {1, 1, 1};
        float CullFront < string UIName = "Cull front faces"; string UIWidget = "Slider"; > = 0;
        struct appdata { float3 Position : POSITION; };
        float4 std_VS(appdata IN) : POSITION { return mul(WorldViewProj, float4(IN.Position, 1)); }
        float4 std_PS() : COLOR { return float4(1, 1, 1, 1); }
        technique Blended < string Script = "Pass=p0;"; > {
            pass p0 < string Script = "Draw=geometry;"; > {
                VertexProgram = compile vp40 std_VS();
                FragmentProgram = compile fp40 std_PS();
                BlendEnable = true;
                BlendFunc = int2(ConstantColor, Zero);
                BlendColor = float4(SurfaceColor, 1);
                CullFaceEnable = true;
                CullFace = CullFront > 0.5 ? Front : Back;
            }
        })",
     {{-2.5f, 0, {{"SurfaceColor", "1 0 0"}, {"CullFront", "0"}}},
      {0, 0, {{"SurfaceColor", "0 1 0"}, {"CullFront", "1"}}},
      {2.5f, 0, {{"SurfaceColor", "0 0 1"}, {"CullFront", "0"}}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {2.5f, 0, 0, 0, 1}}},

    // A host's own effect that lights through GL's state, on nodes that are turned.
    {"LightsSetByThePass",
     R"(
        float4x4 wvp : WorldViewProjection;
        float4 vertex(float4 p : POSITION) : POSITION { return mul(wvp, p); }
        float4 fragment() : COLOR {
            return float4(abs(glstate.light[0].position.xyz), 1);
        }
        technique Lit {
            pass {
                LightPosition[0] = float4(1, 0, 0, 0);
                VertexProgram = compile arbvp1 vertex();
                FragmentProgram = compile arbfp1 fragment();
            }
        })",
     {{-2.5f, 0, {}}, {0, 90, {}}, {2.5f, 45, {}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, half, half, 0}}},

    // The fixed function, cut by a plane of each node's own.
    {"PlanesSetByThePass",
     R"(
        technique Clipped {
            pass {
                ClipPlaneEnable[0] = true;
                ClipPlane[0] = float4(1, 0, 0, 0);
                LightingEnable = false;
            }
        })",
     {{-2.5f, 0, {}}, {0, 90, {}}, {2.5f, 180, {}}},
     {{-2, 0, 1, 1, 1},
      {-3, 0, 0, 0, 0},
      {0, 0.5f, 1, 1, 1},
      {0, -0.5f, 0, 0, 0},
      {2, 0, 1, 1, 1},
      {3, 0, 0, 0, 0}}},

    // A host that places its geometry itself, through the matrices of the pass.
    {"MatricesSetByThePass",
     R"(
        float4x4 View : View;
        float4x4 Projection : Projection;
        float4x4 Place;
        float4x4 Paint;
        float4 vertex(float4 p : POSITION) : POSITION { return mul(glstate.matrix.mvp, p); }
        float4 fragment() : COLOR { return mul(glstate.matrix.texture[0], float4(0, 0, 0, 1)); }
        technique Placed {
            pass {
                ModelViewMatrix = mul(View, Place);
                ProjectionMatrix = Projection;
                TextureMatrix[0] = Paint;
                VertexProgram = compile vp40 vertex();
                FragmentProgram = compile fp40 fragment();
            }
        })",
     {{-2.5f,
       0,
       {{"Place", "0.5 0 0 0  0 0.5 0 0  0 0 1 0  0 2.5 0 1"},
        {"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  1 0 0 1"}}},
      {0,
       0,
       {{"Place", "0.5 0 0 0  0 0.5 0 0  0 0 1 0  0 0 0 1"},
        {"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  0 1 0 1"}}},
      {2.5f,
       0,
       {{"Place", "0.5 0 0 0  0 0.5 0 0  0 0 1 0  0 -2.5 0 1"},
        {"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  0 0 1 1"}}}},
     {{0, 2.5f, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, -2.5f, 0, 0, 1}, {-2.5f, 0, 0, 0, 0}}},

    // The other matrices of the pass, which leave the nodes where they are.
    {"TextureAndProjectionMatricesSetByThePass",
     R"(
        float4x4 Projection : Projection;
        float4x4 Paint;
        float4 vertex(float4 p : POSITION) : POSITION { return mul(glstate.matrix.mvp, p); }
        float4 fragment() : COLOR { return mul(glstate.matrix.texture[0], float4(0, 0, 0, 1)); }
        technique Painted {
            pass {
                ProjectionMatrix = Projection;
                TextureMatrix[0] = Paint;
                VertexProgram = compile vp40 vertex();
                FragmentProgram = compile fp40 fragment();
            }
        })",
     {{-2.5f, 0, {{"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  1 0 0 1"}}},
      {0, 90, {{"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  0 1 0 1"}}},
      {2.5f, 0, {{"Paint", "1 0 0 0  0 1 0 0  0 0 1 0  0 0 1 1"}}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 0, 0, 1}}},

    // A shader editor's textured effect, with the image of each material.
    {"TexturesPerMaterial",
     R"(
        float4x4 WorldViewProj : WorldViewProjection;
        texture ColorTexture : DIFFUSE < string ResourceName = "red.png"; string ResourceType = "2D"; >;
        sampler2D ColorSampler = sampler_state {
            Texture = <ColorTexture>; MinFilter = Nearest; MagFilter = Nearest;
            WrapS = Repeat; WrapT = Repeat;
        };
        float4 mainVS(float3 p : POSITION) : POSITION { return mul(WorldViewProj, float4(p, 1)); }
        float4 mainPS() : COLOR { return tex2D(ColorSampler, float2(0.25, 0.5)); }
        technique Textured {
            pass p0 { VertexProgram = compile vp40 mainVS(); FragmentProgram = compile fp40 mainPS(); }
        })",
     {{-2.5f, 0, {}},
      {0, 0, {{"ColorTexture", "green.png"}}},
      {2.5f, 0, {{"ColorTexture", "blue.png"}}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 0, 0, 1}}},

    // The fixed function's texture unit, fed by the sampler of each material's image.
    {"FixedFunctionTexturesPerMaterial",
     R"(
        texture image < string ResourceName = "red.png"; >;
        sampler2D imageSampler = sampler_state { Texture = <image>; MinFilter = Nearest; MagFilter = Nearest; };
        technique Textured {
            pass { Texture2DEnable[0] = true; Texture2D[0] = <imageSampler>; TextureEnvMode[0] = Replace; }
        })",
     {{-2.5f, 0, {}}, {0, 0, {{"image", "green.png"}}}, {2.5f, 0, {{"image", "blue.png"}}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 0, 0, 1}}},

    // A geometry program that moves each material's triangles and paints them.
    {"GeometryProgramsPerMaterial",
     R"(
        float4x4 wvp : WorldViewProjection;
        float2 shift;
        float4 tint;
        float4 vertex(float4 p : POSITION) : POSITION { return mul(wvp, p); }
        TRIANGLE void moved(AttribArray<float4> p : POSITION) {
            for (int i = 0; i < p.length; i++)
                emitVertex(p[i] + float4(shift, 0, 0) : POSITION);
            restartStrip();
        }
        float4 fragment() : COLOR { return tint; }
        technique Moved {
            pass {
                VertexProgram = compile gp4vp vertex();
                GeometryProgram = compile gp4gp moved();
                FragmentProgram = compile gp4fp fragment();
            }
        })",
     {{-2.5f, 0, {{"shift", "0 0.5"}, {"tint", "1 0 0 1"}}},
      {0, 0, {{"shift", "0 0"}, {"tint", "0 1 0 1"}}},
      {2.5f, 0, {{"shift", "0 -0.5"}, {"tint", "0 0 1 1"}}}},
     {{-2.5f, 1.5f, 1, 0, 0},
      {-2.5f, -0.5f, 0, 0, 0},
      {0, 0, 0, 1, 0},
      {2.5f, -1.5f, 0, 0, 1},
      {2.5f, 0.5f, 0, 0, 0}}},

    // Two samplers of one texture, each with its own wrapping, and a material that swaps the
    // texture: u = 1.25 repeats into the left texel and is clamped to the right one.
    {"SamplersOfOneTexturePerMaterial",
     R"(
        float4x4 wvp : WorldViewProjection;
        texture image < string ResourceName = "red-green.png"; >;
        sampler2D repeated = sampler_state { Texture = <image>; MinFilter = Nearest; MagFilter = Nearest; WrapS = Repeat; };
        sampler2D clamped = sampler_state { Texture = <image>; MinFilter = Nearest; MagFilter = Nearest; WrapS = ClampToEdge; };
        float4 vertex(float4 p : POSITION) : POSITION { return mul(wvp, p); }
        float4 fragment() : COLOR {
            return tex2D(repeated, float2(1.25, 0.5)) * float4(1, 0, 0, 1) +
                   tex2D(clamped, float2(1.25, 0.5)) * float4(0, 1, 0, 0);
        }
        technique Wrapped {
            pass { VertexProgram = compile vp40 vertex(); FragmentProgram = compile fp40 fragment(); }
        })",
     {{-2.5f, 0, {}}, {0, 0, {{"image", "blue-white.png"}}}, {2.5f, 0, {}}},
     {{-2.5f, 0, 1, 1, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 1, 1, 0}}},

    // The number of each primitive, handed on by a geometry program: each quad's first triangle
    // takes its material's tint.
    {"PrimitiveNumbersBehindAGeometryProgram",
     R"(
        float4x4 wvp : WorldViewProjection;
        float4 tint;
        float4 vertex(float4 p : POSITION) : POSITION { return mul(wvp, p); }
        TRIANGLE void numbered(AttribArray<float4> p : POSITION) {
            for (int i = 0; i < p.length; i++)
                emitVertex(p[i] : POSITION);
        }
        float4 fragment(int primitive : PRIMITIVEID) : COLOR {
            return primitive == 0 ? tint : float4(1, 1, 1, 1);
        }
        technique Numbered {
            pass { VertexProgram = compile gp4vp vertex(); GeometryProgram = compile gp4gp numbered();
                   FragmentProgram = compile gp4fp fragment(); }
        })",
     {{-2.5f, 0, {{"tint", "1 0 0 1"}}},
      {0, 0, {{"tint", "0 1 0 1"}}},
      {2.5f, 0, {{"tint", "0 0 1 1"}}}},
     {{-2, -0.5f, 1, 0, 0},
      {-3, 0.5f, 1, 1, 1},
      {0.5f, -0.5f, 0, 1, 0},
      {-0.5f, 0.5f, 1, 1, 1},
      {3, -0.5f, 0, 0, 1},
      {2, 0.5f, 1, 1, 1}}},

    {"ColourLeftAtItsDefault",
     tweakables,
     {{-2.5f, 0, {}}, {0, 0, {{"Tint", "0 1 0 1"}}}, {2.5f, 0, {}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {2.5f, 0, 1, 0, 0}}},

    {"CullingLeftAtItsDefault",
     tweakables,
     {{-2.5f, 0, {}}, {0, 0, {{"CullFront", "1"}}}, {2.5f, 0, {}}},
     {{-2.5f, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {2.5f, 0, 1, 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Authors, SharedEffect, testing::ValuesIn(authored),
                         [](const testing::TestParamInfo<Authored>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kestrane::engine::renderer
