#include <engine/fx/FXTest.h>

#include <Eigen/Geometry>

namespace kestrane::engine::fx {
namespace {

using Eigen::Matrix4f;
using Eigen::Vector3f;

class BuiltInEffect : public FXTest {
protected:
    void SetUp() override {
        FXTest::SetUp();
        const auto matrix = [](const Matrix4f& value) {
            return [&value](FXMaterialParameter& parameter) {
                cg::cgSetMatrixParameterfc(parameter.getCGparameter(), value.data());
            };
        };
        manager.addSemanticHandler(boost::make_shared<Provider>(
            Provider::Fillers{{"worldviewprojection", matrix(identity)},
                              {"projection", matrix(identity)},
                              {"worldinversetranspose", matrix(world)},
                              {"viewinverse", matrix(camera)}}));
    }

    static Matrix4f turnAboutY(float degrees) {
        return Eigen::Affine3f(Eigen::AngleAxisf(degrees * EIGEN_PI / 180, Vector3f::UnitY()))
            .matrix();
    }

    void lookAlong(const Vector3f& direction) {
        camera.topLeftCorner<3, 3>().col(2) = -direction;
        camera.topLeftCorner<3, 3>().col(0) = direction.unitOrthogonal();
        camera.topLeftCorner<3, 3>().col(1) = direction.unitOrthogonal().cross(direction);
    }

    /// Makes a cross the surrounding: red, green and blue on the positive X, Y and Z faces.
    void surroundWithAxisColours() {
        Picture cross(3, 4);
        cross.at(2, 2) = {255, 0, 0};
        cross.at(1, 3) = {0, 255, 0};
        cross.at(1, 0) = {0, 0, 255};
        surroundWith(cross);
    }

    void surroundWith(const Picture& cross) {
        cross.save((folder / "sky.png").string());
        manager.changeMaterialParameter(builtin::surroundingMaterial, "colorTexture", "sky.png");
        finishLoading();
    }

    const Matrix4f identity = Matrix4f::Identity();
    Matrix4f world = identity;
    Matrix4f camera = identity;
};

TEST_F(BuiltInEffect, DefaultShadesByTheAngleToTheEye) {
    EXPECT_THAT(draw(builtin::defaultMaterial), IsColour(0.8f, 0.8f, 0.9f));

    manager.changeMaterialParameter(builtin::defaultMaterial, "color", "1 1 1 1");
    camera = turnAboutY(30);
    for (const auto& [degrees, brightness] : {std::pair{30, 1.0f}, {90, 0.6f}, {210, 0.2f}}) {
        world = turnAboutY(degrees);
        EXPECT_THAT(draw(builtin::defaultMaterial), IsGrey(brightness)) << degrees;
    }

    glColor4f(1, 0.5f, 0, 1);
    EXPECT_THAT(draw(builtin::defaultMaterial), IsColour(0.2f, 0.1f, 0));
}

TEST_F(BuiltInEffect, SurroundingHasItsTopAlongTheUpAxis) {
    surroundWithAxisColours();
    const Vector3f x = Vector3f::UnitX(), y = Vector3f::UnitY(), z = Vector3f::UnitZ();
    const struct {
        const char* upAxis;
        Vector3f red, green, blue;
    } cases[] = {{"0", -y, x, z}, {"1", x, y, z}, {"2", x, z, -y}};

    for (const auto& [upAxis, red, green, blue] : cases) {
        SCOPED_TRACE(upAxis);
        manager.changeMaterialParameter(builtin::surroundingMaterial, "upAxis", upAxis);
        lookAlong(red);
        EXPECT_THAT(draw(builtin::surroundingMaterial), IsColour(1, 0, 0));
        lookAlong(green);
        EXPECT_THAT(draw(builtin::surroundingMaterial), IsColour(0, 1, 0));
        lookAlong(blue);
        EXPECT_THAT(draw(builtin::surroundingMaterial), IsColour(0, 0, 1));
    }
}

TEST_F(BuiltInEffect, SurroundingShowsTheMiddleOfACrossUprightAndBehindEverything) {
    Picture cross(6, 8);
    cross.at(2, 5) = {255, 0, 0};
    surroundWith(cross);
    manager.changeMaterialParameter(builtin::surroundingMaterial, "upAxis", "1");

    draw(builtin::surroundingMaterial);
    EXPECT_THAT(pixelAt(8, height - 8), IsColour(1, 0, 0));
    EXPECT_THAT(pixelAt(width - 8, height - 8), IsGrey(0));
    EXPECT_THAT(pixelAt(8, 8), IsGrey(0));

    draw(builtin::defaultMaterial);
    manager.bindMaterial(builtin::surroundingMaterial);
    manager.shade(drawQuad);
    EXPECT_THAT(centrePixel(), IsColour(0.8f, 0.8f, 0.9f));
}

TEST_F(BuiltInEffect, GivesWayToAFileOfItsName) {
    folder.write("default.cgfx", technique("Mine", "float4(0, 1, 0, 1)"));
    manager.clear();
    EXPECT_THAT(draw("no such material"), IsColour(0, 1, 0));
}

} // namespace
} // namespace kestrane::engine::fx
