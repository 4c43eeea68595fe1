#include "Soak.h"

#include "Activity.h"
#include "Hand.h"
#include "Peers.h"
#include "SampleLoader.h"
#include "Workshop.h"

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/event/EventNetworkServer.h>
#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/logic/CameraFlyMode.h>
#include <kestrane/engine/logic/CameraOrbitMode.h>
#include <kestrane/engine/logic/CameraRotationOnlyMode.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/engine/window/Window.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>
#include <kestrane/scene/shading/Effect.h>
#include <offscreen/OffscreenContext.h>
#include <offscreen/Picture.h>
#include <support/TemporaryFolder.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <memory>
#include <random>

namespace kestrane::soak {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using core::event::EventManager;
using engine::window::Window;
namespace names = core::event::names;

constexpr int width = 320;
constexpr int height = 240;
constexpr auto sampleEvery = 2s;
constexpr auto switchEvery = 5s;
constexpr int peerCount = 12;

/// What peers flood the server with, and what measures the time that events wait.
constexpr char floodType[] = "Soak";
constexpr char markType[] = "SoakMark";

/// An effect that the soak rewrites as it runs: two variants that compile, and one that does not.
std::string pulseEffect(int variant) {
    const char* tints[] = {"1, 0.5, 0, 1", "0, 0.5, 1, 1"};
    std::string text = R"(
float4x4 toClip : WorldViewProjection;
float4 tint = {)" + std::string(tints[variant % 2]) +
                       R"(};
float4 place(float4 position : POSITION) : POSITION { return mul(toClip, position); }
float4 paint() : COLOR { return tint; }
technique Plain {
    pass {
        VertexProgram = compile arbvp1 place();
        FragmentProgram = compile arbfp1 paint();
    }
)";
    return variant == 2 ? text : text + "}\n";
}

/// Replaces a file at once, as editors save, so that a reader never sees half of it.
void replaceFile(const test::TemporaryFolder& folder, const std::string& name,
                 const std::string& contents) {
    folder.write(name + ".new", contents);
    boost::filesystem::rename(folder / (name + ".new"), folder / name);
}

void collectNodes(const boost::shared_ptr<scene::Node>& node,
                  std::vector<boost::shared_ptr<scene::Node>>& nodes) {
    if (!node)
        return;
    for (const auto& child : node->getChildren()) {
        nodes.push_back(child);
        collectNodes(child, nodes);
    }
}

} // namespace

/// Everything that one run builds, in the order in which it has to be built; it is taken down
/// in the reverse order.
struct Soak::Stage {
    explicit Stage(const Options& options)
        : workshop(events, folder / "pulse.cgfx", options.seed),
          loader(events, boost::filesystem::path(KESTRANE_SOURCE_DATA) / "sample.dae") {
        replaceFile(folder, "pulse.cgfx", pulseEffect(0));
        window->init();
        const auto files = boost::make_shared<core::system::FileSystemIO>(folder.path());
        files->addLocation(KESTRANE_SOURCE_DATA);
        window->getFXManager()->setIOHandler(files);
        window->resize({width, height});
        viewport()->setClearColor({0.1f, 0.1f, 0.1f, 1});
        heard.registerHandler(floodType, [this](core::event::Event) { ++soakEvents; });
        heard.registerHandler(markType, [this](core::event::Event) {
            markDelivered = Clock::now().time_since_epoch().count();
        });
    }

    boost::shared_ptr<engine::window::Viewport> viewport() {
        return window->getLayout()->getActiveViewportPtr();
    }

    void show(const boost::shared_ptr<scene::SceneManager>& scene) {
        window->attach(scene);
        workshopShown = scene == workshop.scene();
        std::vector<boost::shared_ptr<scene::Node>> nodes;
        if (!workshopShown)
            collectNodes(scene->getRoot(), nodes);
        sampleNodes.set(std::move(nodes));
        switch (shown++ % 3) {
        case 0:
            window->setCameraMode(boost::make_shared<engine::logic::CameraFlyMode>());
            break;
        case 1:
            window->setCameraMode(boost::make_shared<engine::logic::CameraOrbitMode>());
            break;
        case 2:
            window->setCameraMode(boost::make_shared<engine::logic::CameraRotationOnlyMode>());
            break;
        }
        std::vector<std::string> effects;
        for (const auto& effect : scene->getEffectLibrary())
            effects.push_back(effect->getID());
        shownEffects.set(std::move(effects));
    }

    /// Edits whichever scene is shown, since the scenes share one event manager, in which events
    /// name nodes only by their IDs. Editing thread.
    void edit(std::mt19937& random) {
        if (workshopShown) {
            workshop.edit();
            return;
        }
        const auto nodes = sampleNodes.get();
        if (nodes.empty())
            return;
        const auto& node = nodes[random() % nodes.size()];
        std::uniform_real_distribution step(-0.05f, 0.05f);
        node->move(step(random), step(random), step(random));
    }

    /// The nodes that the host may select now. Any thread.
    std::vector<std::string> nodeIDs() {
        if (workshopShown)
            return workshop.cubeIDs();
        std::vector<std::string> ids;
        for (const auto& node : sampleNodes.get())
            ids.push_back(node->getID());
        return ids;
    }

    /// How long the last mark took to arrive, or has waited so far; raises the next once it has.
    /// Marks wait behind every event that was raised before them.
    double markDelay(Clock::time_point now) {
        const Clock::rep raised = markRaised;
        const Clock::rep delivered = markDelivered;
        const bool arrived = delivered >= raised;
        const Clock::rep delay = (arrived ? delivered : now.time_since_epoch().count()) - raised;
        if (arrived) {
            markRaised = now.time_since_epoch().count();
            events->triggerEvent(markType, "mark");
        }
        return raised == 0
                   ? 0
                   : std::chrono::duration<double, std::milli>(Clock::duration(delay)).count();
    }

    void draw() {
        window->update();
        window->render();
    }

    void savePicture(const Options& options, const std::string& name) {
        if (options.pictures.empty())
            return;
        boost::filesystem::create_directories(options.pictures);
        offscreen::Picture::ofTexture(viewport()->getColorRenderTarget()->getTextureID())
            .opaque()
            .save((options.pictures / (name + ".png")).string());
    }

    const test::TemporaryFolder folder;
    offscreen::OffscreenContext context{width, height};
    const boost::shared_ptr<EventManager> events = boost::make_shared<EventManager>(false);
    // On a port of its own, so that the soak runs beside anything that holds the usual one.
    core::event::EventNetworkServer server{events.get(), 0};
    std::unique_ptr<Window> window = std::make_unique<Window>(events, "Soak");
    Workshop workshop;
    SampleLoader loader;
    boost::shared_ptr<scene::SceneManager> shownSample;
    std::atomic<bool> workshopShown{false};
    int shown = 0;
    core::utils::Guarded<std::vector<boost::shared_ptr<scene::Node>>> sampleNodes;
    core::utils::Guarded<std::vector<std::string>> shownEffects;
    std::atomic<long> soakEvents{0};

    /// When the last mark was raised, and when it arrived, in ticks of the steady clock.
    std::atomic<Clock::rep> markRaised{0};
    std::atomic<Clock::rep> markDelivered{0};
    core::event::EventBase heard{events};
    PeerCounts peerCounts;
};

Soak::Soak(Options options) : options_(std::move(options)), watchdog_(options_.patience) {}

Soak::~Soak() = default;

int Soak::run() {
    auto stage = std::make_unique<Stage>(options_);
    stage->show(stage->workshop.scene());
    // Held like a host's input code holds it, beyond the window, to the very end.
    auto hand = std::make_unique<Hand>(
        stage->window->getLogicManager(), stage->events, Eigen::Vector2i(width, height),
        [&] { return stage->nodeIDs(); }, options_.seed + 1);
    auto activities = startActivities(*stage, *hand);
    auto peers = startPeers(*stage);
    auto joined = std::make_unique<JoinedServer>(stage->events, watchdog_, stage->peerCounts,
                                                 options_.seed + 3);

    const long frames = drawAll(*stage, peers->counts());
    joined.reset();
    activities.clear();
    bool held = reportTraffic(*stage, peers->counts(), frames);
    peers.reset();
    held = reportLevels() && held;
    held = releaseWindow(*stage) && held;
    hand.reset();
    stage.reset();

    std::printf("%s\n", held ? "PASSED" : "FAILED");
    return held ? EXIT_SUCCESS : EXIT_FAILURE;
}

std::vector<std::unique_ptr<Activity>> Soak::startActivities(Stage& stage, Hand& hand) {
    std::vector<std::unique_ptr<Activity>> activities;
    activities.push_back(std::make_unique<Activity>(
        "input", 2ms, [&] { hand.step(); }, watchdog_));
    activities.push_back(std::make_unique<Activity>(
        "scene editing", 2ms,
        [&, random = std::mt19937(options_.seed + 4)]() mutable { stage.edit(random); },
        watchdog_));
    activities.push_back(std::make_unique<Activity>(
        "scene loading", 0ms, [&] { stage.loader.step(); }, watchdog_));
    activities.push_back(std::make_unique<Activity>(
        "effect reloading", 250ms,
        [&, random = std::mt19937(options_.seed + 5), variant = 0]() mutable {
            // Now and then a version that does not compile, as while someone types.
            ++variant;
            replaceFile(stage.folder, "pulse.cgfx",
                        pulseEffect(variant % 5 == 0 ? 2 : variant % 2));
            const auto fx = stage.window->getFXManager();
            for (const std::string& effect : stage.shownEffects.get())
                fx->reloadEffect(effect);
            const auto materials = stage.workshop.materialIDs();
            stage.events->triggerEvent(names::changeMaterialParameter,
                                       materials[random() % materials.size()] + ", color, " +
                                           std::to_string(random() % 100 / 100.0) + " 0.5 0.5 1");
        },
        watchdog_));
    return activities;
}

std::unique_ptr<Peers> Soak::startPeers(Stage& stage) {
    std::vector<std::string> raised{
        std::string(floodType) + ",flood", "UpdateViews,peer",        "SyncScene,peer",
        "SetManipulator,translation",      "SetManipulator,rotation", "SetManipulator,none"};
    for (int cube = 0; cube < Workshop::fewestCubes; ++cube)
        raised.push_back("SelectObject,cube-" + std::to_string(cube));
    return std::make_unique<Peers>(
        stage.server.getPort(), peerCount,
        std::vector<std::string>{"*", "UpdateViews", "SyncScene", "ObjectSelected", floodType,
                                 "NodeTransformationUpdate", "SceneTopologyUpdate"},
        raised, watchdog_, options_.seed + 2);
}

long Soak::drawAll(Stage& stage, const PeerCounts& peers) {
    Watchdog::Beat& frames = watchdog_.watch("render thread");
    const Clock::time_point start = Clock::now();
    Clock::time_point nextSample = start;
    Clock::time_point nextSwitch = start + switchEvery;
    std::printf("%8s %8s %8s %8s %8s %10s %10s\n", "seconds", "frames", "MB", "GL names",
                "delay ms", "peers", "scenes");
    for (Clock::time_point now = start; now - start < options_.duration; now = Clock::now()) {
        if (now >= nextSwitch) {
            nextSwitch = now + switchEvery;
            switchScenes(stage);
        }
        stage.draw();
        frames();
        if (now >= nextSample) {
            nextSample = now + sampleEvery;
            const double seconds = std::chrono::duration<double>(now - start).count();
            memory_.add(seconds, residentMegabytes());
            glNames_.add(seconds, liveGLNames().total());
            eventDelay_.add(seconds, stage.markDelay(now));
            std::printf("%8.0f %8ld %8.0f %8.0f %8.0f %10ld %10ld\n", seconds, frames.count.load(),
                        memory_.last(), glNames_.last(), eventDelay_.last(),
                        peers.connections.load(), stage.loader.loaded());
            std::fflush(stdout);
        }
    }
    return frames.count;
}

void Soak::switchScenes(Stage& stage) {
    if (!stage.shownSample) {
        if (auto sample = stage.loader.take()) {
            stage.savePicture(options_, "workshop");
            stage.show(sample);
            stage.shownSample = std::move(sample);
        }
    } else {
        stage.savePicture(options_, "sample");
        stage.show(stage.workshop.scene());
        stage.shownSample.reset();
    }
}

bool Soak::reportTraffic(const Stage& stage, const PeerCounts& peers, long frames) const {
    const double seconds = std::chrono::duration<double>(options_.duration).count();
    std::printf("\nframes: %ld, %.1f a second\n", frames, frames / seconds);
    std::printf("scenes loaded: %ld\n", stage.loader.loaded());
    std::printf("peers: %ld connections, %ld stalls, %ld drops; %ld lines sent, %ld received, "
                "%ld malformed; %ld \"%s\" events raised\n",
                peers.connections.load(), peers.stalls.load(), peers.drops.load(),
                peers.linesSent.load(), peers.linesReceived.load(), peers.malformed.load(),
                stage.soakEvents.load(), floodType);
    const PeerCounts& joins = stage.peerCounts;
    std::printf("joined servers: %ld, %ld events sent, %ld lost or out of order, %ld wrong "
                "greetings\n",
                joins.joins.load(), joins.linesSent.load(), joins.lost.load(),
                joins.malformed.load());
    return peers.malformed == 0 && joins.lost == 0 && joins.malformed == 0 && joins.joins > 0;
}

bool Soak::reportLevels() const {
    const double seconds = std::chrono::duration<double>(options_.duration).count();
    bool held = true;
    for (const Level* level : {&memory_, &glNames_, &eventDelay_}) {
        const bool levelsOff = level->levelsOff(seconds);
        std::printf("%s: %s\n", level->summary(seconds).c_str(),
                    levelsOff ? "levels off" : "FAILED: still rising");
        held = held && levelsOff;
    }
    return held;
}

bool Soak::releaseWindow(Stage& stage) const {
    // Nothing but the context may hold a GL name once the window and its scenes are gone, even
    // while the host still holds the logic manager.
    stage.window.reset();
    stage.shownSample.reset();
    stage.loader.take();
    const GLNameCounts leftOver = liveGLNames();
    std::printf("GL names left after the window: %s\n", leftOver.describe().c_str());
    return leftOver.total() == 0;
}

} // namespace kestrane::soak
