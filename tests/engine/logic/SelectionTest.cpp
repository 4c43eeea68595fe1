#include <support/WindowTest.h>

namespace kestrane::test {
namespace {

namespace names = core::event::names;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

bool isSelected(const boost::shared_ptr<scene::Node>& node) {
    return node->getLayersNames().count(scene::layers::selected) > 0;
}

/// A red square at the top left. At the bottom right, a node with two geometries, of which the
/// second has a green triangle below its diagonal and a blue one above.
class Selection : public WindowTest {
protected:
    Selection() {
        const auto halves = makeMesh("halves", quadVertices());
        addTriangles(halves, {0, 1, 2}, {vertexInput()}, "below");
        addTriangles(halves, {0, 2, 3}, {vertexInput()}, "above");
        pair->addInstanceGeometry(boost::make_shared<scene::InstanceGeometry>(
            halves, scene::InstanceGeometry::MaterialMap{
                        {"below", addMaterial(*sceneManager, "green", "0 1 0 1")},
                        {"above", addMaterial(*sceneManager, "blue", "0 0 1 1")}}));
        root->addNode(pair);
        show();
    }

    boost::shared_ptr<scene::Node> square = addSquare("red", "1 0 0 1", {-2, 2, 0});
    boost::shared_ptr<scene::Node> pair = makeShape(
        "pair", makeQuad("dot", 0.1f), addMaterial(*sceneManager, "white", "1 1 1 1"), {2, -2, 0});
};

TEST_F(Selection, AClickSelectsWhatIsUnderThePointerAndAClickOnNothingDeselects) {
    viewport->enable(engine::window::Viewport::highlight);
    const Picture unselected = frame();
    click(pixelOf(-2, 2));
    EXPECT_TRUE(isSelected(square));
    EXPECT_FALSE(frame().pixels() == unselected.pixels());

    click(pixelOf(1.5f, -1.5f));
    click(pixelOf(2.5f, -2.5f));
    EXPECT_TRUE(isSelected(pair));
    EXPECT_FALSE(isSelected(square));

    click(pixelOf(-2, -2));
    EXPECT_FALSE(isSelected(pair));
    EXPECT_TRUE(frame().pixels() == unselected.pixels());

    EXPECT_THAT(heard(names::objectSelected),
                ElementsAre("red,Picking", "pair,Picking", "pair,Picking", ""));
    EXPECT_THAT(heard(names::materialSelected), ElementsAre("red", "blue", "green", ""));
}

TEST_F(Selection, OnlyThePressOfThePlainLeftButtonPicks) {
    drag(pixelOf(-2, 2), pixelOf(2, -2), mouse::Right);
    drag(pixelOf(-2, 2), pixelOf(2, -2), mouse::Left, keyboard::Shift);
    EXPECT_THAT(heard(names::objectPicked), IsEmpty());

    drag(pixelOf(-2, 2), pixelOf(2, -2));
    EXPECT_THAT(heard(names::objectPicked), SizeIs(1));
    EXPECT_TRUE(isSelected(square));
}

TEST_F(Selection, TheHostSelectsByNameEvenWithPickingOff) {
    window->setPicking(false);
    click(pixelOf(-2, 2));
    for (const char* request : {"pair,Outliner", "root", "unknown,Outliner"})
        raise(names::selectObject, request);

    EXPECT_THAT(heard(names::objectSelected),
                ElementsAre("pair,Outliner", "root,SelectionInputHandler", ""));
    EXPECT_THAT(heard(names::materialSelected), ElementsAre("white", "", ""));
    EXPECT_FALSE(isSelected(root));
}

TEST_F(Selection, OtherPicksAreIgnoredAndWrongIndicesNameNoMaterial) {
    for (const char* answer :
         {"red,0,0,0 0 0 ,GizmosViewport,selection", "red,0,0,0 0 0 ,WindowViewport,ruler",
          "pair,x,0,0 0 0 ,WindowViewport,selection", "pair,1,7,0 0 0 ,WindowViewport,selection"})
        raise(names::objectPicked, answer);

    EXPECT_THAT(heard(names::objectSelected), ElementsAre("pair,Picking", "pair,Picking"));
    EXPECT_THAT(heard(names::materialSelected), ElementsAre("", ""));
}

} // namespace
} // namespace kestrane::test
