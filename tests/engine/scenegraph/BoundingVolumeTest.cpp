#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolumeFactory.h>
#include <kestrane/engine/scenegraph/SphereBoundingVolume.h>
#include <kestrane/engine/scenegraph/SphereBoundingVolumeFactory.h>

#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>

namespace kestrane::engine::scenegraph {
namespace {

using Eigen::Vector3f;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(BoxBoundingVolume, EnclosesItsTransformedCorners) {
    BoxBoundingVolume box({0, -1, -1}, {2, 1, 3}, true);
    const Eigen::Affine3f transform =
        Eigen::Translation3f(10, 0, 0) * Eigen::AngleAxisf(M_PI / 4, Vector3f::UnitZ());
    box.updateVolume(transform.matrix());

    const float r = std::sqrt(0.5f);
    EXPECT_TRUE(box.getMin().isApprox(Vector3f(10 - r, -r, -1)));
    EXPECT_TRUE(box.getMax().isApprox(Vector3f(10 + 3 * r, 3 * r, 3)));
    EXPECT_TRUE(box.getCenter().isApprox(Vector3f(10 + r, r, 1)));
    EXPECT_FLOAT_EQ(box.getRadius(), std::sqrt(8.0f));
    EXPECT_EQ(box.getLocalCenter(), Vector3f(1, 0, 1));
}

TEST(BoxBoundingVolume, TakesItsLocalBoxFromTheGeometriesOfANode) {
    const auto node = test::makeShape("n", test::makeQuad("wide", 3));
    node->addInstanceGeometry(boost::make_shared<scene::InstanceGeometry>(test::makeCube("deep")));
    BoxBoundingVolume box(node);
    box.updateVolume(Eigen::Matrix4f::Identity());
    EXPECT_EQ(box.getMin(), Vector3f(-3, -3, -1));
    EXPECT_EQ(box.getPositive({1, -1, 0}), Vector3f(3, -3, 1));
    EXPECT_EQ(box.getNegative({1, -1, 0}), Vector3f(-3, 3, -1));
}

TEST(BoxBoundingVolume, StaysEmptyWithoutPointsOfItsOwn) {
    const auto noPoints = test::makeShape("n", test::makeMesh("m", {}));
    for (const auto& node : {boost::shared_ptr<scene::Node>(), test::makeNode("n"), noPoints}) {
        const auto volume = BoxBoundingVolumeFactory().createBV(node);
        volume->updateVolume(2 * Eigen::Matrix4f::Identity());
        EXPECT_EQ(volume->isDirect(), node == noPoints);
        EXPECT_EQ(dynamic_cast<BoxBoundingVolume&>(*volume).getMin(), Vector3f::Constant(FLT_MAX));
        EXPECT_FALSE(volume->intersects(
            boost::make_shared<scene::Ray>(Vector3f::Zero(), Vector3f::UnitX())));
    }
}

TEST(BoxBoundingVolume, IsHitOnlyByRaysThatReachIt) {
    struct Case {
        Vector3f origin, direction;
        bool hits;
    };
    BoxBoundingVolume box({0, 0, 0}, {1, 1, 1}, false);
    for (const auto& [origin, direction, hits] :
         {Case{{-5, 0.5f, 0.5f}, {1, 0, 0}, true}, Case{{-5, 0.5f, 0.5f}, {-1, 0, 0}, false},
          Case{{-5, 2, 0.5f}, {1, 0, 0}, false}, Case{{0.5f, 0.5f, 0.5f}, {0, 0, -1}, true},
          Case{{3, 3, 3}, {-1, -1, -1}, true}, Case{{3, 3, 3}, {-1, -1, -0.1f}, false}}) {
        EXPECT_EQ(box.intersects(boost::make_shared<scene::Ray>(origin, direction)), hits)
            << origin.transpose() << " along " << direction.transpose();
    }
}

TEST(BoundingVolumes, GrowOnlyByTheirOwnKind) {
    const boost::shared_ptr<IBoundingVolume> box =
        boost::make_shared<BoxBoundingVolume>(Vector3f(0, 0, 0), Vector3f(1, 2, 3), false);
    const auto sphere = SphereBoundingVolumeFactory().createBV({});

    BoxBoundingVolume grown;
    grown.growToContain(box);
    EXPECT_THAT([&] { grown.growToContain(sphere); },
                ThrowsMessage<std::invalid_argument>(
                    StrEq("volume argument should be of type BoxBoundingVolume")));
    EXPECT_EQ(grown.getCenter(), Vector3f(0.5f, 1, 1.5f));
    EXPECT_EQ(grown.getDimensions(), Vector3f(1, 2, 3));

    EXPECT_NO_THROW(sphere->growToContain(sphere));
    EXPECT_THAT([&] { sphere->growToContain(box); },
                ThrowsMessage<std::invalid_argument>(
                    StrEq("volume argument should be of type SphereBoundingVolume")));
}

} // namespace
} // namespace kestrane::engine::scenegraph
