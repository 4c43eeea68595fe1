#include <support/RenderTest.h>

#include <support/AllocationCount.h>

namespace kestrane::engine::renderer {
namespace {

using namespace test;

/// Asks for every matrix that a node can give, and for the lights.
const std::string everyMatrix = lightArray + R"(
    float4x4 wvp : WorldViewProjection;
    float4x4 world : World;
    float4x4 worldIT : WorldInverseTranspose;
    float4x4 worldView : WorldView;
    float4x4 worldViewI : WorldViewInverse;
    float4x4 worldViewIT : WorldViewInverseTranspose;
    float3 eye : CameraPosition;

    float4 place(float4 position : POSITION) : POSITION {
        float4 unused = mul(world, position) + mul(worldIT, position) + mul(worldView, position) +
                        mul(worldViewI, position) + mul(worldViewIT, position) + eye.xyzz;
        return mul(wvp, position) + unused * 0;
    }
    float4 shade() : COLOR { return count > 0 ? float4(0, 1, 0, 1) : float4(0, 0, 1, 1); }
    technique Everything {
        pass { VertexProgram = compile arbvp1 place(); FragmentProgram = compile arbfp1 shade(); }
    }
)";

class FrameCost : public RenderTest {
protected:
    void addSquares(int count) {
        for (int i = 0; i < count; ++i, ++squares_) {
            const std::string id = "square" + std::to_string(squares_);
            const Eigen::Vector3f position(squares_ % 8 - 3.5f, squares_ / 8 - 3.5f, 0);
            root->addNode(makeShape(id, makeQuad(id, 0.25f), material_, position));
        }
    }

    /// What drawing one frame allocated, the updates before it left out.
    long allocationsOfAFrame() {
        graph->update();
        layout->update();
        return allocationsOf([&] { layout->render(); });
    }

private:
    boost::shared_ptr<scene::Material> material_ = addEffect("everything", everyMatrix);
    int squares_ = 0;
};

TEST_F(FrameCost, DrawingMoreNodesAllocatesNoMore) {
    addLight(sceneManager, "sun", scene::Light::LightType::Directional);
    addSquares(8);
    show();
    allocationsOfAFrame();
    const long few = allocationsOfAFrame();

    addSquares(56);
    commit();
    allocationsOfAFrame();
    EXPECT_EQ(allocationsOfAFrame(), few);
    EXPECT_THAT(colourAt(0.5f, 0.5f), IsColour(0, 1, 0));
}

} // namespace
} // namespace kestrane::engine::renderer
