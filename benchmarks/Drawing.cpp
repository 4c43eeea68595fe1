#include "Drawing.h"

#include "Harness.h"

#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/Viewport.h>
#include <support/SceneBuilding.h>

#include <GL/glew.h>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
#include <tuple>

namespace kestrane::benchmarks {

namespace {

constexpr char markEvent[] = "BenchmarkMark";

/// A colour of its own for each material, made of numbers that a document writes exactly.
Eigen::Vector4f colorOf(int material) {
    const auto level = [](int step) { return static_cast<float>(step % 8 + 1) / 8; };
    return {level(material), level(material / 8 + 3), level(material / 64 + 5), 1};
}

std::string textOf(const Eigen::Vector4f& color) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g %g", color.x(), color.y(), color.z(), color.w());
    return text;
}

void addViewCamera(const boost::shared_ptr<scene::SceneManager>& manager,
                   const Eigen::Vector3f& position) {
    const auto camera =
        test::addCamera(manager, "view", position, scene::Camera::Type::Perspective, 60);
    camera->setZNear(1);
    camera->setZFar(1000);
}

void addInstance(BenchScene& scene, boost::shared_ptr<scene::Node> node, Eigen::Vector4f color) {
    scene.manager->getRoot()->addNode(node);
    scene.instances.push_back(
        {scene.nodes.size(), Eigen::Affine3f(Eigen::Translation3f(node->getTranslation())), color});
    scene.nodes.push_back(std::move(node));
}

/// The engine draws the opaque nodes from the last one of the tree to the first, those of each
/// material together, the materials in the order that they are first met in.
void inDrawingOrder(BenchScene& scene) {
    std::vector<Instance>& instances = scene.instances;
    std::reverse(instances.begin(), instances.end());
    using Color = std::tuple<float, float, float, float>;
    std::map<Color, std::size_t> rankOf;
    const auto rank = [&](const Instance& instance) {
        const Eigen::Vector4f& c = instance.color;
        return rankOf.try_emplace(Color{c.x(), c.y(), c.z(), c.w()}, rankOf.size()).first->second;
    };
    for (const Instance& instance : instances)
        rank(instance);
    std::stable_sort(
        instances.begin(), instances.end(),
        [&](const Instance& one, const Instance& other) { return rank(one) < rank(other); });
}

} // namespace

BenchScene makeCubeField(int count, int materialCount) {
    constexpr float spacing = 2.5f;
    // Five columns to every four rows: 125 by 80 for 10,000.
    const int columns = static_cast<int>(std::lround(std::sqrt(count * 25.0 / 16)));
    const int rows = (count + columns - 1) / columns;

    BenchScene scene{test::makeScene(boost::make_shared<core::event::EventManager>(false)),
                     test::makeCube("cube"),
                     {},
                     {}};
    addViewCamera(scene.manager, {0, 0, rows * spacing / 2 / std::tan(0.5236f) * 1.1f});

    std::vector<boost::shared_ptr<scene::Material>> materials;
    for (int m = 0; m < materialCount; ++m)
        materials.push_back(
            test::addMaterial(*scene.manager, "material" + std::to_string(m), textOf(colorOf(m))));
    for (int i = 0; i < count; ++i) {
        const Eigen::Vector3f position((i % columns - (columns - 1) / 2.0f) * spacing,
                                       (i / columns - (rows - 1) / 2.0f) * spacing, 0);
        addInstance(scene,
                    test::makeShape("cube" + std::to_string(i), scene.mesh,
                                    materials[static_cast<std::size_t>(i % materialCount)],
                                    position),
                    colorOf(i % materialCount));
    }
    inDrawingOrder(scene);
    return scene;
}

BenchScene makeTerrain(int triangleCount) {
    const int cells = static_cast<int>(std::ceil(std::sqrt(triangleCount / 2.0)));
    constexpr float size = 100;
    const auto height = [](float x, float y) { return 3 * std::sin(x / 7) * std::cos(y / 5); };

    std::vector<float> positions;
    std::vector<float> normals;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column) {
            const float x = size * (static_cast<float>(column) / cells - 0.5f);
            const float y = size * (static_cast<float>(row) / cells - 0.5f);
            const Eigen::Vector3f normal =
                Eigen::Vector3f(-3.0f / 7 * std::cos(x / 7) * std::cos(y / 5),
                                3.0f / 5 * std::sin(x / 7) * std::sin(y / 5), 1)
                    .normalized();
            positions.insert(positions.end(), {x, y, height(x, y)});
            normals.insert(normals.end(), normal.begin(), normal.end());
        }
    std::vector<unsigned> indices;
    indices.reserve(static_cast<std::size_t>(cells) * cells * 6);
    const auto corner = [&](int row, int column) {
        return static_cast<unsigned>(row * (cells + 1) + column);
    };
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            for (const auto& [r, c] : {std::pair(0, 0), {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}})
                indices.push_back(corner(row + r, column + c));

    const auto mesh = test::makeMesh(
        "terrain", {test::makeInput(scene::StreamSemantic::Position, 3, std::move(positions)),
                    test::makeInput(scene::StreamSemantic::Normal, 3, std::move(normals))});
    test::addTriangles(mesh, std::move(indices));

    BenchScene scene{
        test::makeScene(boost::make_shared<core::event::EventManager>(false)), mesh, {}, {}};
    addViewCamera(scene.manager, {0, 0, 100});
    // The default material's colour.
    addInstance(scene, test::makeShape("terrain", mesh), {0.8f, 0.8f, 0.9f, 1});
    inDrawingOrder(scene);
    return scene;
}

// EventSettler

EventSettler::EventSettler(boost::shared_ptr<core::event::EventManager> events)
    : EventBase(std::move(events)) {
    registerHandler(markEvent, [this](core::event::Event) {
        {
            const std::lock_guard lock(mutex_);
            ++heard_;
        }
        handled_.notify_all();
    });
}

EventSettler::~EventSettler() {
    setEventManager({});
}

void EventSettler::settle() {
    unsigned mark = 0;
    {
        const std::lock_guard lock(mutex_);
        mark = ++raised_;
    }
    triggerEvent(markEvent, std::to_string(mark));
    std::unique_lock lock(mutex_);
    handled_.wait(lock, [&] { return heard_ >= mark; });
}

// Screen

Screen::Screen(const boost::shared_ptr<scene::SceneManager>& manager)
    : manager_(manager), window_(manager->getEventManager(), "Benchmark"),
      settler_(manager->getEventManager()) {
    window_.init();
    window_.resize({frameWidth, frameHeight});
    window_.getLayout()->getViewport(0)->setClearColor({0, 0, 0, 1});
}

void Screen::attach() {
    window_.attach(manager_);
}

void Screen::showFirstFrame() {
    const auto viewport = window_.getLayout()->getViewport(0);
    for (commit(); !viewport->getCamera(); commit())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

Screen::~Screen() = default;

void Screen::frame() {
    window_.update();
    window_.render();
    glFinish();
}

void Screen::commit() {
    manager_->update({});
    settler_.settle();
    frame();
}

offscreen::Picture Screen::picture() {
    return offscreen::Picture::ofTexture(
        window_.getLayout()->getViewport(0)->getColorRenderTarget()->getTextureID());
}

Eigen::Affine3f Screen::view() {
    return window_.getLayout()->getViewport(0)->getCamera()->getViewMatrix();
}

Eigen::Matrix4f Screen::projection() {
    return window_.getLayout()->getViewport(0)->getCamera()->getProjectionMatrix();
}

// RawScreen

RawScreen::RawScreen(const BenchScene& scene)
    : scene_(scene), target_(frameWidth, frameHeight), mesh_(*scene.mesh) {}

void RawScreen::frame(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection) {
    drawRaw(target_, program_, mesh_, scene_.instances, view, projection);
}

offscreen::Picture RawScreen::picture() const {
    return offscreen::Picture::ofTexture(target_.texture());
}

// Pictures

bool comparePictures(const offscreen::Picture& engine, const offscreen::Picture& baseline,
                     const std::string& name, const std::string& folder) {
    constexpr double allowedShare = 0.001;
    const double differing = engine.shareDiffering(baseline);
    const auto lit = std::count_if(engine.pixels().begin(), engine.pixels().end(),
                                   [](offscreen::Pixel p) { return p.r + p.g + p.b > 0; });
    const bool same = differing <= allowedShare && lit > 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s: %.2f%% of %zu pixels differ from the baseline's, %td are lit", name.c_str(),
                  100 * differing, engine.pixels().size(), lit);
    note(text);
    if (!same || !folder.empty()) {
        const boost::filesystem::path where = folder.empty() ? "." : folder;
        if (!folder.empty())
            boost::filesystem::create_directories(where);
        engine.opaque().save((where / (name + ".png")).string());
        baseline.opaque().save((where / (name + "-baseline.png")).string());
        note("the pictures are in " + boost::filesystem::absolute(where).string());
    }
    return same;
}

} // namespace kestrane::benchmarks
