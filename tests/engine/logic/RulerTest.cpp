#include <engine/logic/GizmoTest.h>

#include <kestrane/core/utils/NumberText.h>
#include <support/DecimalComma.h>

namespace kestrane::test {
namespace {

using testing::ElementsAre;

class Ruler : public GizmoTest {
protected:
    /// Answers as the renderer does. An empty point is a miss.
    void answer(const std::string& purpose, const std::string& point) {
        const std::string hit = point.empty() ? ",,," : "box,0,0," + point;
        raise(names::objectPicked, hit + ",WindowViewport," + purpose);
    }

    long drawnPixels() { return countOf(IsColour(0.3f, 1, 0.3f)); }
    bool showsLine() { return drawnPixels() > 30; }
};

TEST_F(Ruler, ReportsTheTrueDistanceBetweenTwoSurfaces) {
    box->setTranslation({-2, -1, 0});
    addSquare("far", "0.3 0.3 0.3 1", {2, 1, -4});
    addCamera(sceneManager, "lens", {1, 1, 10}, scene::Camera::Type::Perspective, 45);
    showWith("ruler");

    for (const char* name : {"view", "lens"}) {
        SCOPED_TRACE(name);
        raise(names::activeCamera, name);
        click(pointerAt({-2, -1, 0}));
        // The moving end is one mouse event behind the pointer.
        moveTo(pointerAt({2, 1, -4}));
        click(pointerAt({2, 1, -4}));

        const auto distance = core::utils::parseFloat(heard(names::measurementDistance).back());
        EXPECT_NEAR(distance.value_or(0), 6, 0.03);
        EXPECT_TRUE(showsLine());
    }
    EXPECT_EQ(heard(names::objectSelected).size(), 1u);

    click(onNothing);
    EXPECT_EQ(heard(names::measurementDistance).back(), "0.0");
    EXPECT_EQ(drawnPixels(), 0);
}

TEST_F(Ruler, AnnouncesAndFollowsOnlyBetweenTheTwoClicks) {
    showWith("ruler");
    answer("rulerMove", "1 0 0");
    answer("ruler", "0 0 0");
    for (const char* point : {"0 0 0", "0.1 0 0", "1 1 0", "3 4 0"})
        answer("rulerMove", point);
    EXPECT_TRUE(showsLine());

    answer("rulerMove", "");
    EXPECT_FALSE(showsLine());
    EXPECT_GT(drawnPixels(), 0);

    answer("rulerMove", "0 2.5 0");
    answer("ruler", "0 2.5 0");
    answer("rulerMove", "1 0 0");
    answer("rulerMove", "");
    EXPECT_TRUE(showsLine());
    EXPECT_THAT(heard(names::measurementDistance),
                ElementsAre("0", "0.100000001", "1.41421354", "5", "2.5"));

    answer("ruler", "1 1 0");
    EXPECT_FALSE(showsLine());
}

TEST_F(Ruler, ForgetsItsMeasurementForAnotherToolOrAnotherScene) {
    showWith("ruler");
    answer("ruler", "0 0 0");
    show();
    EXPECT_EQ(drawnPixels(), 0);

    answer("ruler", "0 0 0");
    raise(names::setManipulator, "none");
    answer("ruler", "");
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_THAT(heard(names::measurementDistance), ElementsAre());
}

TEST_F(Ruler, WritesADecimalPointInAnyLocale) {
    showWith("ruler");
    {
        const DecimalComma german;
        ASSERT_EQ(std::to_string(0.5).substr(0, 2), "0,");
        answer("ruler", "0 0 0");
        answer("rulerMove", "2.5 0 0");
    }
    EXPECT_THAT(heard(names::measurementDistance), ElementsAre("2.5"));
}

} // namespace
} // namespace kestrane::test
