#include <kestrane/engine/renderer/IRenderer.h>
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

/// A pass state that follows a value of the material, which the host changes for every frame.
struct FollowingState {
    const char* name;
    std::string state;
    std::string declarations;
    std::string parameter;
    /// The value of square `square` in frame `frame`.
    std::string (*value)(int frame, int square);
};

std::ostream& operator<<(std::ostream& stream, const FollowingState& state) {
    return stream << state.state;
}

class StateCost : public RenderTest, public testing::WithParamInterface<FollowingState> {
protected:
    static constexpr int squares = 3;

    StateCost() {
        const FollowingState& state = GetParam();
        addEffect("tweaked", state.declarations + R"(
            float4x4 wvp : WorldViewProjection;
            float4 vertex(float4 p : POSITION) : POSITION { return mul(wvp, p); }
            float4 fragment() : COLOR { return float4(0, 1, 0, 1); }
            technique { pass {
                )" + state.state +
                                 R"(
                VertexProgram = compile vp40 vertex(); FragmentProgram = compile fp40 fragment();
            } })");
        for (int i = 0; i < squares; ++i) {
            const std::string id = "square" + std::to_string(i);
            const auto material = boost::make_shared<scene::Material>(id, "tweaked");
            sceneManager->addMaterial(material);
            root->addNode(makeShape(id, makeQuad(id, 0.5f), material, {2.0f * i - 2, 0, 0}));
        }
    }

    /// What the scene renderer allocates while it draws `count` frames, each with new values.
    long allocationsOfFrames(int count) {
        const auto renderer = viewport->getSceneRenderer();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        long allocations = 0;
        for (int frame = 0; frame < count; ++frame, ++frames_) {
            for (int i = 0; i < squares; ++i)
                fxManager->changeMaterialParameter("square" + std::to_string(i),
                                                   GetParam().parameter,
                                                   GetParam().value(frames_, i));
            allocations += allocationsOf([&] { renderer->render(viewport->getCamera()); });
        }
        return allocations;
    }

private:
    int frames_ = 0;
};

TEST_P(StateCost, AllocatesNothingOnceWarm) {
    show();
    allocationsOfFrames(2);
    EXPECT_EQ(allocationsOfFrames(20), 0);
    EXPECT_THAT(colourAt(0, 0), IsColour(0, 1, 0));
}

/// A turn by a quarter, moved by a little more in every frame.
std::string place(int frame, int square) {
    return "0 1 0 0  -1 0 0 0  0 0 1 0  " + std::to_string(0.001 * frame + square) + " 0 0 1";
}

INSTANTIATE_TEST_SUITE_P(
    FollowingMaterials, StateCost,
    testing::Values(FollowingState{"Width", "LineWidth = 1 + k * 0.5;", "float k;", "k",
                                   [](int frame, int square) {
                                       return std::to_string(frame + square);
                                   }},
                    FollowingState{"ModelView", "ModelViewMatrix = mul(view, place);",
                                   "float4x4 view : View; float4x4 place;", "place", place},
                    FollowingState{"Light", "LightPosition[0] = mul(place, float4(0, 0, 1, 0));",
                                   "float4x4 place;", "place", place}),
    [](const testing::TestParamInfo<FollowingState>& info) { return info.param.name; });

} // namespace
} // namespace kestrane::engine::renderer
