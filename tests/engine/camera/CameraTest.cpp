#include <kestrane/engine/camera/CameraDecoratorStereo.h>
#include <kestrane/engine/camera/OrthographicCamera.h>
#include <kestrane/engine/camera/PerspectiveCamera.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/view/Camera.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace kestrane::engine::camera {
namespace {

using Eigen::Affine3f;
using Eigen::Matrix4f;
using Eigen::Vector3f;

MATCHER_P(IsNear, expected, "") {
    return (arg - expected).norm() < 1e-4f;
}

template <typename Kind>
boost::shared_ptr<ICamera> makeCamera(float yFov, float zNear, float zFar,
                                      const Affine3f& placement = Affine3f::Identity()) {
    const auto optics =
        boost::make_shared<scene::Camera>(nullptr, scene::Camera::Type::Perspective, "optics", "");
    optics->setYFov(yFov);
    optics->setZNear(zNear);
    optics->setZFar(zFar);
    const auto node = boost::make_shared<scenegraph::RenderNode>("node", std::set<std::string>(),
                                                                 placement, nullptr);
    return boost::make_shared<Kind>(optics, node, "instance");
}

/// At (5, 0, 0), looking at the origin; its right is the world's -z.
Affine3f onTheXAxis() {
    return Eigen::Translation3f(5, 0, 0) * Eigen::AngleAxisf(EIGEN_PI / 2, Vector3f::UnitY());
}

TEST(Camera, ProjectsAsOpenGLDoes) {
    const auto perspective = makeCamera<PerspectiveCamera>(90, 1, 3);
    EXPECT_THAT(perspective->getProjectionMatrix(),
                IsNear(Matrix4f{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}}));

    const auto orthographic = makeCamera<OrthographicCamera>(10, 1, 11);
    orthographic->setAspectRatio(2);
    EXPECT_THAT(
        orthographic->getProjectionMatrix(),
        IsNear(Matrix4f{{0.1f, 0, 0, 0}, {0, 0.2f, 0, 0}, {0, 0, -0.2f, -1.2f}, {0, 0, 0, 1}}));
}

TEST(Camera, FollowsItsOpticsUntilAProjectionIsSet) {
    const auto camera = makeCamera<OrthographicCamera>(10, 1, 11);
    camera->setAspectRatio(2);
    camera->getSceneCamera()->setYFov(4);
    camera->processUpdate();
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()(0, 0), 0.25f);

    const Matrix4f fixed = Affine3f(Eigen::Scaling(2.0f)).matrix();
    camera->setProjectionMatrix(fixed);
    camera->setAspectRatio(3);
    camera->processUpdate();
    EXPECT_EQ(camera->getProjectionMatrix(), fixed);
    EXPECT_THAT(camera->unproject({1, 1, 1}), IsNear(Vector3f(0.5f, 0.5f, 0.5f)));
}

TEST(Camera, MapsBetweenTheWorldAndTheView) {
    const auto camera = makeCamera<PerspectiveCamera>(90, 1, 3, onTheXAxis());
    EXPECT_THAT(camera->project({3, 1, -2}), IsNear(Vector3f(1, 0.5f, 0.5f)));
    EXPECT_THAT(camera->unproject({1, 0.5f, 0.5f}), IsNear(Vector3f(3, 1, -2)));

    camera->setRenderNode(nullptr);
    EXPECT_THAT(camera->project({0, 0, -1}), IsNear(Vector3f(0, 0, -1)));
    EXPECT_EQ(camera->project({0, 0, 0}), Vector3f::Zero());
}

TEST(Camera, PickRaysSpreadInPerspectiveAndAreParallelWithout) {
    const auto [eye, spread] =
        makeCamera<PerspectiveCamera>(90, 2, 30, onTheXAxis())->createPickRay(1, 0);
    EXPECT_THAT(eye, IsNear(Vector3f(5, 0, 0)));
    EXPECT_THAT(spread, IsNear(Vector3f(-1, 0, -1).normalized()));

    const auto [origin, parallel] =
        makeCamera<OrthographicCamera>(4, 2, 30, onTheXAxis())->createPickRay(1, 0);
    EXPECT_THAT(origin, IsNear(Vector3f(5, 0, -2)));
    EXPECT_THAT(parallel, IsNear(Vector3f(-1, 0, 0)));
}

TEST(Frustum, BoundsWhatTheCameraSeesAtAnyScale) {
    // Both cameras see 10 across and 5 up at a distance of 5, from 1 to 9.
    const std::pair<Vector3f, int> cases[] = {
        {{0, 0, -5}, Frustum::inside},    {{9, 4, -5}, Frustum::inside},
        {{0, 0, 1}, Frustum::outside},    {{0, 0, -1}, Frustum::crossing},
        {{0, 0, -9}, Frustum::crossing},  {{0, 0, -10}, Frustum::outside},
        {{10, 0, -5}, Frustum::crossing}, {{11, 0, -5}, Frustum::outside},
        {{-11, 0, -5}, Frustum::outside}, {{0, 6, -5}, Frustum::outside},
        {{0, -5, -5}, Frustum::crossing}, {{0, -6, -5}, Frustum::outside},
    };
    for (const float scale : {1.0f, 0.01f, 50.0f}) {
        const Affine3f placement = onTheXAxis() * Eigen::Scaling(scale);
        const Vector3f half = Vector3f::Constant(0.1f * scale);
        for (const auto& camera : {makeCamera<PerspectiveCamera>(90, 1, 9, placement),
                                   makeCamera<OrthographicCamera>(10, 1, 9, placement)}) {
            camera->setAspectRatio(2);
            for (const auto& [local, expected] : cases) {
                const Vector3f centre = placement * local;
                const auto box = boost::make_shared<scenegraph::BoxBoundingVolume>(
                    centre - half, centre + half, true);
                EXPECT_EQ(camera->getFrustum()->contains(box), expected)
                    << local.transpose() << " at scale " << scale;
                EXPECT_EQ(camera->getFrustum()->excludes(*box), expected == Frustum::outside)
                    << local.transpose() << " at scale " << scale;
            }
        }
    }
}

TEST(StereoCamera, ShiftsTheProjectionForItsEye) {
    CameraDecoratorStereo eye(nullptr, CameraDecoratorStereo::rightEye);
    EXPECT_EQ(eye.getProjectionMatrix(), Matrix4f::Identity());
    EXPECT_FALSE(eye.getFrustum());

    eye.setDecoratee(makeCamera<PerspectiveCamera>(90, 1, 3));
    eye.setDecoratee(nullptr);
    eye.setStereoAspectRatio(2);
    EXPECT_EQ(eye.getCameraInstanceID(), "instance");
    EXPECT_THAT(
        eye.getProjectionMatrix(),
        IsNear(Matrix4f{{0.5f, 0, -0.05f, -0.4f}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}}));
}

} // namespace
} // namespace kestrane::engine::camera
